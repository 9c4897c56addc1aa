/*
 * Runs a command-line batch. start turns the named files and folders into BatchSession jobs,
 * counting folders without videos, files already MP4 and files without an extension straight into
 * the session. The session's signals drive the output: a result line per ended job, then the
 * summary and the exit status. On a terminal a progress line is redrawn in place and erased before
 * any result.
 */
#include "CommandLineConversion.h"

#include "BatchSession.h"
#include "FolderExpansion.h"
#include "NativePath.h"
#include "PathRules.h"
#include "StreamText.h"
#include "TerminalText.h"

#include <QFileInfo>

namespace ziduravev {

// progressOnTerminal_ and printer_ read request_ after it was moved in, which holds because
// request_ is declared before them.
CommandLineConversion::CommandLineConversion(QString converterPath, CommandLineRequest request,
                                             std::FILE* out, std::FILE* err, QObject* parent)
    : QObject(parent), request_(std::move(request)), out_(out), err_(err),
      progressOnTerminal_(!request_.json && isTerminal(out)),
      printer_(request_.json ? ResultPrinter::Form::Json : ResultPrinter::Form::Text,
               request_.options.reencode),
      session_(
          std::make_unique<BatchSession>(std::move(converterPath), [](RowId) { return true; })) {
    connect(session_.get(), &BatchSession::progressChanged, this,
            &CommandLineConversion::showProgress);
    connect(session_.get(), &BatchSession::jobFinished, this,
            [this](RowId id, const ConversionOutcome& outcome) {
                // The job id is the index into files_, so the line names the file as the user gave
                // it rather than its absolute path.
                print(printer_.ended(files_[static_cast<int>(id)], outcome));
            });
    connect(session_.get(), &BatchSession::finished, this, [this] {
        print(printer_.summary(session_->counts()));
        Q_EMIT finished(session_->counts().anyFailed() ? SomeFailed : AllConverted);
    });
}

CommandLineConversion::~CommandLineConversion() = default;

void CommandLineConversion::start() {
    // A folder stands for the videos inside it; its sub-folders are kept under an output folder.
    std::vector<BatchJob> jobs;
    for (const auto& named : request_.files) {
        // Each name is expanded alone, so an empty result belongs to that one name and is reported
        // as a folder without videos.
        auto found = withFoldersExpanded({named});
        if (found.isEmpty()) {
            session_->countSkipped();
            print(printer_.skipped(named, tr("文件夹里没有视频"), "noVideos"));
        }
        for (const auto& file : found) {
            if (file.alreadyMp4) {
                session_->countAlreadyMp4();
                print(printer_.alreadyMp4(file.path));
                continue;
            }
            // Absolute paths: a relative name could otherwise read as an option to the converter.
            auto absolute = absoluteNativePath(file.path);
            if (extensionOf(absolute.toStdString()).empty()) {
                session_->countSkipped();
                print(printer_.skipped(file.path, tr("没有扩展名"), "noExtension"));
                continue;
            }
            // The id is files_'s size before the append, keeping id and index equal: the third
            // accepted file gets id 2.
            jobs.push_back({static_cast<RowId>(files_.size()), absolute, QStringLiteral("mp4"),
                            targetFolderFor(request_.outputFolder, file.subfolder)});
            files_.append(file.path);
        }
    }
    session_->start(std::move(jobs), request_.options);
}

void CommandLineConversion::stop() {
    session_->stopAll();
}

void CommandLineConversion::print(const PrintedLines& lines) {
    // The progress line sits on the output line, so it is cleared before anything is printed on
    // either stream.
    if (!lines.out.isEmpty() || !lines.err.isEmpty())
        clearProgress();
    if (!lines.out.isEmpty())
        write(lines.out, out_);
    if (!lines.err.isEmpty())
        write(lines.err, err_);
}

void CommandLineConversion::write(const QString& text, std::FILE* stream) {
    writeText(stream, text);
}

void CommandLineConversion::showProgress() {
    const auto& progress = session_->progress();
    if (!progressOnTerminal_ || progress.running().empty())
        return;
    std::vector<RunningFile> running;
    for (const auto& [id, job] : progress.running())
        running.push_back(
            {QFileInfo(files_[static_cast<int>(id)]).fileName(), job.percent, job.speed});
    // "\r" returns to the line's start and "\x1b[K" erases whatever an older, longer line left to
    // the right.
    write(QStringLiteral("\r") + progressLine(progress.ended(), progress.jobs(), running) +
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
