/*
 * Turns the program's arguments into a CommandLineRequest and holds the help text.
 * parseCommandLine reads the arguments left to right: options set fields, help and version end the
 * reading at once, and any problem ends it with a BadUsage request carrying the message to show.
 * After "--" every argument, even one starting with "-", is a file.
 */
#include "CommandLineOptions.h"

#include "NativePath.h"

#include <QCoreApplication>

namespace ziduravev {
namespace {

CommandLineRequest badUsage(const QString& problem) {
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::BadUsage;
    request.problem = problem;
    return request;
}

} // namespace

// The whole help is one translatable string, so the English translation replaces it as a unit.
QString usageText() {
    return QCoreApplication::translate(
        "ziduravev::CommandLineOptions",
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

CommandLineRequest parseCommandLine(const QStringList& arguments) {
    CommandLineRequest request;
    bool optionsEnded = false;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const auto& argument = arguments[at];
        // Options match only whole, so "--jsonx" is no option, and after "--" nothing matches.
        auto isOption = [&](const char* name) {
            return !optionsEnded && argument == QLatin1String(name);
        };
        if (isOption("--")) {
            optionsEnded = true;
        } else if (isOption("--help") || isOption("-h")) {
            request.action = CommandLineRequest::Action::ShowHelp;
            return request;
        } else if (isOption("--version")) {
            request.action = CommandLineRequest::Action::ShowVersion;
            return request;
        } else if (isOption("--window")) {
            // Results of a window are the window's: there is no JSON to give.
            return badUsage(QCoreApplication::translate(
                "ziduravev::CommandLineOptions",
                "ziduravev: --window 须是第一个参数，且不能与 --json 或其他选项同用\n"));
        } else if (isOption("--all-tracks")) {
            request.options.keepAllTracks = true;
        } else if (isOption("--reencode")) {
            request.options.reencode = true;
        } else if (isOption("--faststart")) {
            request.options.indexFirst = true;
        } else if (isOption("--output-dir") || isOption("-o")) {
            // The folder is the next argument, taken by advancing at: ["-o"] alone or ["-o", ""]
            // is an error, while ["-o", "out", "a.mkv"] sets the folder and reads a.mkv as a file.
            if (++at == arguments.size() || arguments[at].isEmpty())
                return badUsage(QCoreApplication::translate(
                                    "ziduravev::CommandLineOptions",
                                    "ziduravev: %1 后面须是一个文件夹\n试试 ziduravev --help")
                                    .arg(argument));
            // A repeated -o or --output-dir replaces the earlier folder.
            request.outputFolder = absoluteNativePath(arguments[at]);
        } else if (!optionsEnded && argument.startsWith(QStringLiteral("--output-dir="))) {
            // Everything after the first "=" is the folder, so "--output-dir=a=b" names "a=b".
            request.outputFolder =
                absoluteNativePath(argument.mid(argument.indexOf(QLatin1Char('=')) + 1));
        } else if (isOption("--trash-source")) {
            request.options.trashSource = true;
        } else if (isOption("--json")) {
            request.json = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return badUsage(
                QCoreApplication::translate("ziduravev::CommandLineOptions",
                                            "ziduravev: 未知选项 %1\n试试 ziduravev --help")
                    .arg(argument));
        } else {
            request.files.append(argument);
        }
    }
    // With no files, even after valid options, the help text itself becomes the usage error, so
    // "ziduravev --json" prints the usage.
    if (request.files.isEmpty())
        return badUsage(usageText());
    return request;
}

} // namespace ziduravev
