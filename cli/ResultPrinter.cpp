/*
 * Decides what the command line prints for each event of a batch, as PrintedLines split between
 * the standard output and the error stream. In Json form every event becomes one jsonSkipped or
 * jsonResult line about the file's absolute native path, and summary prints nothing. In Text form
 * names and reasons pass through printableName or printableLines first. ended is the only mutating
 * call: it records whether --reencode would have helped and which converter lines were already
 * shown. summary therefore reflects only the ended calls made before it.
 */
#include "ResultPrinter.h"

#include "JsonResult.h"
#include "NativePath.h"
#include "TerminalText.h"

#include <QCoreApplication>
#include <QDir>

namespace ziduravev {
namespace {

QString line(const QString& text) {
    return text + QLatin1Char('\n');
}

// Every line, the first included, gets four spaces after escaping. For example "a\nb" becomes "
// a\n    b\n".
QString indented(const QString& lines) {
    return QStringLiteral("    ") +
           printableLines(lines).replace(QLatin1Char('\n'), QStringLiteral("\n    ")) +
           QLatin1Char('\n');
}

} // namespace

PrintedLines ResultPrinter::skipped(const QString& file, const QString& reason,
                                    const char* code) const {
    if (form_ == Form::Json)
        return {line(QString::fromUtf8(jsonSkipped(absoluteNativePath(file), reason, code))), {}};
    // The reason comes first and the escaped name after two spaces.
    return {line(tr("跳过：%1  %2").arg(reason, printableName(file))), {}};
}

PrintedLines ResultPrinter::alreadyMp4(const QString& file) const {
    auto reason = tr("已是 MP4，跳过");
    if (form_ == Form::Json)
        return {
            line(QString::fromUtf8(jsonSkipped(absoluteNativePath(file), reason, "alreadyMp4"))),
            {}};
    return {line(reason + QStringLiteral("  ") + printableName(file)), {}};
}

PrintedLines ResultPrinter::ended(const QString& source, const ConversionOutcome& outcome) {
    // Set in Json form too, though summary prints nothing there. Never set while re-encoding is
    // already on.
    if (outcome.reasonCode == QStringLiteral("codecUnsupported") && !reencoding_)
        reencodeWouldHelp_ = true;
    if (form_ == Form::Json)
        return {line(QString::fromUtf8(jsonResult(absoluteNativePath(source), outcome))), {}};
    auto file = printableName(source);
    switch (outcome.ending()) {
    case Ending::Converted:
    case Ending::ConvertedWithNotes: {
        auto written = printableName(QDir::toNativeSeparators(outcome.writtenPath));
        auto said = line((outcome.ending() == Ending::ConvertedWithNotes
                              ? tr("转换完毕（有提示）  %1 -> %2")
                              : tr("转换完毕  %1 -> %2"))
                             .arg(file, written));
        // Notes come first, then player lines, all indented under the one result line.
        auto lines = outcome.notes + outcome.playerLines;
        if (!lines.isEmpty())
            said += indented(lines.join(QLatin1Char('\n')));
        return {said, {}};
    }
    case Ending::Stopped:
        return {line(tr("已停止  %1").arg(file)), {}};
    case Ending::Failed:
        break;
    }
    // The reason is escaped with its line breaks kept, while the file name is escaped onto one
    // line.
    PrintedLines printed{
        line(tr("转换失败：%1  %2").arg(printableLines(outcome.wholeReason), file)), {}};
    // The same lines again (no converter, for every file) are said once.
    if (!outcome.lastLines.isEmpty() && !linesShown_.contains(outcome.lastLines)) {
        linesShown_.insert(outcome.lastLines);
        // The converter's lines go only to the error stream; the failure line itself stays on the
        // standard output.
        printed.err = indented(outcome.lastLines);
    }
    return printed;
}

PrintedLines ResultPrinter::summary(const RunCounts& counts) const {
    if (form_ == Form::Json)
        return {};
    QString said;
    // A count line only when the batch held more than one file.
    if (counts.total() > 1)
        said += line(summaryLine(counts));
    if (reencodeWouldHelp_)
        said += line(tr("提示：加上 --reencode 可把 MP4 无法容纳的画面和声音重新编码，"
                        "转换上面因“编码不支持”而失败的文件"));
    return {said, {}};
}

} // namespace ziduravev
