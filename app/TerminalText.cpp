/*
 * Builds one-line terminal texts: a name with control characters made visible, a progress line
 * listing each running file with its percent, and a summary counting how files ended.
 */
#include "TerminalText.h"

#include <QStringList>

namespace ziduravev {

QString printableName(const QString& name) {
    QString shown;
    // C0 controls, DEL and C1 controls become escapes: newline, return and tab by name, the others
    // as two hex digits (ESC gives \x1b). A name therefore cannot break or steer the line.
    for (auto c : name) {
        auto code = c.unicode();
        if (code == '\n')
            shown += QStringLiteral("\\n");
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

QString progressLine(int ended, int total, const std::vector<std::pair<QString, int>>& running) {
    constexpr int kLongestName = 32;
    QStringList parts{QStringLiteral("[%1/%2]").arg(ended).arg(total)};
    for (const auto& [name, percent] : running) {
        auto shown = printableName(name);
        // Measured after escaping: a 40-character name keeps its first 31 characters plus an
        // ellipsis, 32 in all.
        if (shown.size() > kLongestName)
            shown = shown.left(kLongestName - 1) + QChar(0x2026);
        parts << shown +
                     (percent < 0 ? QStringLiteral(" ...") : QStringLiteral(" %1%").arg(percent));
    }
    return parts.join(QStringLiteral("  "));
}

QString summaryLine(const RunCounts& counts) {
    QStringList parts;
    // Kinds with a zero count are left out of the list.
    auto add = [&](int count, const QString& what) {
        if (count > 0)
            parts << what + QStringLiteral(" ") + QString::number(count);
    };
    add(counts.converted, QStringLiteral("转换完毕"));
    add(counts.withNotes, QStringLiteral("有提示"));
    add(counts.failed, QStringLiteral("失败"));
    add(counts.stopped, QStringLiteral("已停止"));
    add(counts.skipped, QStringLiteral("跳过"));
    return QStringLiteral("共 %1 个文件：").arg(counts.total()) + parts.join(QStringLiteral("，"));
}

} // namespace ziduravev
