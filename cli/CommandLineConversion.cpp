#include "CommandLineConversion.h"

#include "ConversionBatch.h"
#include "FolderExpansion.h"
#include "JsonResult.h"
#include "NativePath.h"
#include "PathRules.h"
#include "StreamText.h"
#include "TerminalText.h"

#include <QDir>
#include <QFileInfo>

namespace ziduravev {

CommandLineConversion::CommandLineConversion(QString converterPath, std::FILE* out, std::FILE* err,
                                             QObject* parent)
    : QObject(parent), converterPath_(std::move(converterPath)), out_(out), err_(err),
      progressOnTerminal_(isTerminal(out)) {}

CommandLineConversion::~CommandLineConversion() = default;

QString CommandLineConversion::usage() {
    return tr(
        "用法: ziduravev [--all-tracks] [--reencode] [--faststart] [-o 文件夹] [--trash-source]\n"
        "                 [--json] [文件或文件夹...]\n"
        "      ziduravev [--window [文件...]]\n"
        "\n"
        "带文件时不开窗口，把每个文件的一路视频和一路音频原样（不重新编码）复制到\n"
        "同一目录下的同名 .mp4 文件，每个文件输出一行结果；没有复制的轨道列在结果下面。\n"
        "文件夹代表其中（含子文件夹）的视频文件，其中已是 MP4 的文件跳过。\n"
        "不带参数时打开窗口。\n"
        "\n"
        "  --all-tracks  保留 MP4 能容纳的全部音轨和字幕（字幕转为 MP4 文本字幕）\n"
        "  --reencode    MP4 无法容纳的画面和声音重新编码（H.264、无损声音用 ALAC、\n"
        "                其余用 AAC；MP4 只能非正式容纳的 Vorbis 也转为 AAC），其余照样原样复制\n"
        "  --faststart   把索引放在文件开头，供网络播放（多写一遍文件）\n"
        "  -o, --output-dir 文件夹\n"
        "                结果存到这个文件夹（不存在时创建），文件夹的子文件夹照样保留\n"
        "  --trash-source  结果完整且原样保留了每一路轨道时，把源文件移到回收站\n"
        "  --json        每个文件输出一个 JSON 对象，供脚本使用\n"
        "  --window      打开窗口并列出这些文件；窗口已打开时交给它\n"
        "  -h, --help    显示本帮助\n"
        "  --version     显示版本\n"
        "  --            其后的参数都是文件，即使以“-”开头\n"
        "\n"
        "退出状态：0 全部转换完毕，1 有文件失败或被跳过，2 用法错误；\n"
        "被 SIGINT、SIGTERM、SIGHUP 或 SIGPIPE 停止时为 128 加信号编号。\n");
}

int CommandLineConversion::prepare(const QStringList& arguments) {
    bool optionsEnded = false;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const auto& argument = arguments[at];
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (!optionsEnded &&
                   (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))) {
            report(usage(), out_);
            return AllConverted;
        } else if (!optionsEnded && argument == QStringLiteral("--version")) {
            report(QStringLiteral("ziduravev " ZIDURAVEV_VERSION "\n"), out_);
            return AllConverted;
        } else if (!optionsEnded && argument == QStringLiteral("--window")) {
            // Results of a window are the window's: there is no JSON to give.
            report(tr("ziduravev: --window 须是第一个参数，且不能与 --json 或其他选项同用\n"),
                   err_);
            return BadUsage;
        } else if (!optionsEnded && argument == QStringLiteral("--all-tracks")) {
            options_.keepAllTracks = true;
        } else if (!optionsEnded && argument == QStringLiteral("--reencode")) {
            options_.reencode = true;
        } else if (!optionsEnded && argument == QStringLiteral("--faststart")) {
            options_.indexFirst = true;
        } else if (!optionsEnded && (argument == QStringLiteral("--output-dir") ||
                                     argument == QStringLiteral("-o"))) {
            if (++at == arguments.size() || arguments[at].isEmpty()) {
                report(tr("ziduravev: %1 后面须是一个文件夹\n试试 ziduravev --help").arg(argument),
                       err_);
                return BadUsage;
            }
            outputFolder_ = absoluteNativePath(arguments[at]);
        } else if (!optionsEnded && argument.startsWith(QStringLiteral("--output-dir="))) {
            outputFolder_ =
                absoluteNativePath(argument.mid(argument.indexOf(QLatin1Char('=')) + 1));
        } else if (!optionsEnded && argument == QStringLiteral("--trash-source")) {
            options_.trashSource = true;
        } else if (!optionsEnded && argument == QStringLiteral("--json")) {
            json_ = true;
            progressOnTerminal_ = false;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            report(tr("ziduravev: 未知选项 %1\n试试 ziduravev --help").arg(argument), err_);
            return BadUsage;
        } else {
            files_.append(argument);
        }
    }
    if (files_.isEmpty()) {
        report(usage(), err_);
        return BadUsage;
    }
    return -1;
}

void CommandLineConversion::start() {
    // A folder stands for the videos inside it; its sub-folders are kept under an output folder.
    QStringList named;
    named.swap(files_);
    QStringList subfolders;
    for (const auto& file : named) {
        auto found = withFoldersExpanded({file});
        if (found.isEmpty())
            reportSkipped(file, tr("文件夹里没有视频"), "noVideos");
        for (const auto& each : found) {
            if (each.alreadyMp4) {
                reportAlreadyMp4(each.path);
                continue;
            }
            files_.append(each.path);
            subfolders.append(each.subfolder);
        }
    }
    // Absolute paths: a relative name could otherwise read as an option to the converter.
    std::vector<BatchJob> jobs;
    for (int index = 0; index < files_.size(); ++index) {
        auto absolute = absoluteNativePath(files_[index]);
        if (extensionOf(absolute.toStdString()).empty()) {
            reportSkipped(files_[index], tr("没有扩展名"), "noExtension");
            continue;
        }
        jobs.push_back({static_cast<RowId>(index), absolute, QStringLiteral("mp4"),
                        targetFolderFor(outputFolder_, subfolders[index])});
    }
    jobCount_ = static_cast<int>(jobs.size());
    batch_ = std::make_unique<ConversionBatch>(converterPath_, [](RowId) { return true; });
    connect(batch_.get(), &ConversionBatch::jobStarted, this, [this](RowId id, const QString&) {
        running_[static_cast<int>(id)] = RunningFile{};
        showProgress();
    });
    connect(batch_.get(), &ConversionBatch::jobPercentChanged, this, [this](RowId id, int percent) {
        running_[static_cast<int>(id)].percent = percent;
        showProgress();
    });
    connect(batch_.get(), &ConversionBatch::jobSpeedChanged, this, [this](RowId id, double speed) {
        if (auto found = running_.find(static_cast<int>(id)); found != running_.end())
            found->second.speed = speed;
    });
    connect(batch_.get(), &ConversionBatch::jobFinished, this,
            [this](RowId id, const ConversionOutcome& outcome) {
                running_.erase(static_cast<int>(id));
                ++jobsEnded_;
                reportOutcome(files_[static_cast<int>(id)], outcome);
                showProgress();
            });
    connect(batch_.get(), &ConversionBatch::finished, this, [this] {
        if (counts_.total() > 1 && !json_)
            report(summaryLine(counts_), out_);
        if (reencodeWouldHelp_ && !json_)
            report(tr("提示：加上 --reencode 可把 MP4 无法容纳的画面和声音重新编码，"
                      "转换上面因“编码不支持”而失败的文件"),
                   out_);
        Q_EMIT finished(counts_.anyFailed() ? SomeFailed : AllConverted);
    });
    batch_->start(std::move(jobs), options_);
}

void CommandLineConversion::reportSkipped(const QString& file, const QString& reason,
                                          const char* code) {
    ++counts_.skipped;
    if (json_)
        report(QString::fromUtf8(jsonSkipped(absoluteNativePath(file), reason, code)), out_);
    else
        report(tr("跳过：%1  %2").arg(reason, printableName(file)), out_);
}

void CommandLineConversion::reportAlreadyMp4(const QString& file) {
    ++counts_.alreadyMp4;
    auto reason = tr("已是 MP4，跳过");
    if (json_)
        report(QString::fromUtf8(jsonSkipped(absoluteNativePath(file), reason, "alreadyMp4")),
               out_);
    else
        report(reason + QStringLiteral("  ") + printableName(file), out_);
}

void CommandLineConversion::reportOutcome(const QString& source, const ConversionOutcome& outcome) {
    counts_.count(outcome);
    if (outcome.reasonCode == QStringLiteral("codecUnsupported") && !options_.reencode)
        reencodeWouldHelp_ = true;
    if (json_) {
        report(QString::fromUtf8(jsonResult(absoluteNativePath(source), outcome)), out_);
        return;
    }
    auto indented = [](const QString& lines) {
        return QStringLiteral("    ") +
               printableLines(lines).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    };
    auto file = printableName(source);
    auto ending = outcome.ending();
    if (ending == Ending::Converted || ending == Ending::ConvertedWithNotes) {
        auto written = printableName(QDir::toNativeSeparators(outcome.writtenPath));
        report((ending == Ending::ConvertedWithNotes ? tr("转换完毕（有提示）  %1 -> %2")
                                                     : tr("转换完毕  %1 -> %2"))
                   .arg(file, written),
               out_);
        auto lines = outcome.notes + outcome.playerLines;
        if (!lines.isEmpty())
            report(indented(lines.join(QLatin1Char('\n'))), out_);
        return;
    }
    if (ending == Ending::Stopped) {
        report(tr("已停止  %1").arg(file), out_);
        return;
    }
    report(tr("转换失败：%1  %2").arg(printableLines(outcome.wholeReason), file), out_);
    // The same lines again (no converter, for every file) are said once.
    if (!outcome.lastLines.isEmpty() && !linesShown_.contains(outcome.lastLines)) {
        linesShown_.insert(outcome.lastLines);
        report(indented(outcome.lastLines), err_);
    }
}

void CommandLineConversion::stop() {
    if (batch_)
        batch_->stopAll();
}

void CommandLineConversion::report(const QString& line, std::FILE* stream) {
    clearProgress();
    write(line.endsWith(QLatin1Char('\n')) ? line : line + QLatin1Char('\n'), stream);
}

void CommandLineConversion::write(const QString& text, std::FILE* stream) {
    writeText(stream, text);
}

void CommandLineConversion::showProgress() {
    if (!progressOnTerminal_ || running_.empty())
        return;
    std::vector<RunningFile> running;
    for (auto [index, file] : running_) {
        file.name = QFileInfo(files_[index]).fileName();
        running.push_back(file);
    }
    write(QStringLiteral("\r") + progressLine(jobsEnded_, jobCount_, running) +
              QStringLiteral("\x1b[K"),
          out_);
    progressShown_ = true;
}

void CommandLineConversion::clearProgress() {
    if (!progressShown_)
        return;
    write(QStringLiteral("\r\x1b[K"), out_);
    progressShown_ = false;
}

} // namespace ziduravev
