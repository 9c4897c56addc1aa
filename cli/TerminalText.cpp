/*
 * Makes text fit for a terminal: control characters and bytes that are not UTF-8 become visible
 * escapes, and the live progress line is assembled. printableName and printableLines share one
 * escaping loop and differ only in whether a line break is kept. progressLine runs each running
 * file's name through printableName before shortening it.
 */
#include "TerminalText.h"

#include "NativePath.h"

#include <QCoreApplication>
#include <QStringList>

namespace ziduravev {

namespace {

QString printable(const QString& name, bool keepLineBreaks) {
    QString shown;
    for (qsizetype at = 0; at < name.size(); ++at) {
        auto c = name[at];
        auto code = c.unicode();
        // A byte of the name that is not UTF-8 (see NativePath) is shown as that byte.
        if (isCarriedByteAt(name, at))
            shown += QStringLiteral("\\x%1").arg(code & 0xFF, 2, 16, QLatin1Char('0'));
        else if (code == '\n')
            shown += keepLineBreaks ? QStringLiteral("\n") : QStringLiteral("\\n");
        else if (code == '\r')
            shown += QStringLiteral("\\r");
        else if (code == '\t')
            shown += QStringLiteral("\\t");
        else if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0))
            shown += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace

QString printableName(const QString& name) {
    return printable(name, false);
}

QString printableLines(const QString& text) {
    return printable(text, true);
}

QString progressLine(int ended, int total, const std::vector<RunningFile>& running) {
    constexpr int kLongestName = 32;
    QStringList parts{QStringLiteral("[%1/%2]").arg(ended).arg(total)};
    for (const auto& file : running) {
        auto shown = printableName(file.name);
        if (shown.size() > kLongestName)
            shown = shown.left(kLongestName - 1) + QChar(0x2026);
        shown +=
            file.percent < 0 ? QStringLiteral(" ...") : QStringLiteral(" %1%").arg(file.percent);
        // Re-encoding runs slower than the film plays: the speed says how long it will take.
        if (file.speed > 0)
            shown += QLatin1Char(' ') + QString::number(file.speed, 'f', file.speed < 10 ? 1 : 0) +
                     QLatin1Char('x');
        parts << shown;
    }
    return parts.join(QStringLiteral("  "));
}

} // namespace ziduravev
