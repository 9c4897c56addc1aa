#pragma once

#include "MediaReport.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ziduravev {

using RowId = std::uint64_t;

struct ConversionOptions {
    // Every track MP4 can hold, text subtitles as MP4 text, rather than the converter's one
    // video and one audio track.
    bool keepAllTracks = false;
};

// How one conversion ended. Only a normal exit with code 0 and a non-empty output counts as
// success; a success whose result is not the whole source carries notes; every other end
// carries a short reason, the whole reason and the converter's lines that matter.
struct ConversionOutcome {
    bool succeeded = false;
    bool stopped = false; // ended by the user or a signal, not by a fault
    QString reason;       // short, for the progress column; empty on success
    QString wholeReason;  // the same in full, for the tooltip and the terminal
    QString writtenPath;  // the file that now holds the result, on success
    QStringList notes;    // what the result lacks or holds changed, one a line
    QString lastLines;    // the converter's lines that matter: its errors and warnings
    MediaReport media;    // the source's tracks and what became of each, as far as known

    bool hasNotes() const { return succeeded && !notes.isEmpty(); }
    static ConversionOutcome failed(const QString& reason) {
        ConversionOutcome outcome;
        outcome.reason = reason;
        outcome.wholeReason = reason;
        return outcome;
    }
    static ConversionOutcome stoppedOutcome() {
        auto outcome = failed(QCoreApplication::translate("ziduravev::failure", "已停止"));
        outcome.stopped = true;
        return outcome;
    }
};

// Short reasons shown after "转换失败：", short enough for the progress column.
namespace failure {
inline QString converterMissing() {
    return QCoreApplication::translate("ziduravev::failure", "缺少转换器");
}
inline QString cannotStart() {
    return QCoreApplication::translate("ziduravev::failure", "无法启动");
}
inline QString crashed() {
    return QCoreApplication::translate("ziduravev::failure", "转换器崩溃");
}
inline QString noOutput() {
    return QCoreApplication::translate("ziduravev::failure", "未生成文件");
}
inline QString cannotWriteFolder() {
    return QCoreApplication::translate("ziduravev::failure", "目录不可写");
}
// The name holds bytes that are not UTF-8: the converter could only be handed another name.
inline QString nameNotCarried() {
    return QCoreApplication::translate("ziduravev::failure", "文件名不是有效的 UTF-8");
}
inline QString cannotReplaceTarget() {
    return QCoreApplication::translate("ziduravev::failure", "无法替换目标");
}
inline QString exitCode(int code) {
    return QCoreApplication::translate("ziduravev::failure", "退出码 %1").arg(code);
}
} // namespace failure

} // namespace ziduravev
