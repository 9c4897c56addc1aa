/*
 * Formats a batch's counts as one translatable summary line.
 */
#include "RunCounts.h"

#include <QCoreApplication>
#include <QStringList>

namespace ziduravev {

QString summaryLine(const RunCounts& counts) {
    QStringList parts;
    // Only a count above zero adds a part, so 3 converted and 0 failed give just "转换完毕 3"; an
    // empty batch gives "共 0 个文件：" with nothing after it.
    auto add = [&](int count, const char* pattern) {
        if (count > 0)
            parts << QCoreApplication::translate("ziduravev::RunCounts", pattern).arg(count);
    };
    // QT_TRANSLATE_NOOP only marks the pattern for extraction; the lookup happens in translate()
    // inside add.
    add(counts.converted, QT_TRANSLATE_NOOP("ziduravev::RunCounts", "转换完毕 %1"));
    add(counts.withNotes, QT_TRANSLATE_NOOP("ziduravev::RunCounts", "有提示 %1"));
    add(counts.failed, QT_TRANSLATE_NOOP("ziduravev::RunCounts", "失败 %1"));
    add(counts.stopped, QT_TRANSLATE_NOOP("ziduravev::RunCounts", "已停止 %1"));
    add(counts.skipped, QT_TRANSLATE_NOOP("ziduravev::RunCounts", "跳过 %1"));
    add(counts.alreadyMp4, QT_TRANSLATE_NOOP("ziduravev::RunCounts", "已是 MP4 %1"));
    return QCoreApplication::translate("ziduravev::RunCounts", "共 %1 个文件：%2")
        .arg(QString::number(counts.total()),
             parts.join(QCoreApplication::translate("ziduravev::RunCounts", "，")));
}

} // namespace ziduravev
