#pragma once

#include "MediaReport.h"
#include "RowId.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ziduravev {

struct ConversionOptions {
    // Every track MP4 can hold, text subtitles as MP4 text, rather than the converter's one
    // video and one audio track.
    bool keepAllTracks = false;
    // A picture or sound MP4 cannot hold is encoded anew (H.264, ALAC for lossless sound, AAC)
    // rather than left out; everything MP4 holds is still copied.
    bool reencode = false;
    // A source whose result was read back whole and kept each of its tracks as it was goes to
    // the desktop's trash; never one whose result lacks or changed anything.
    bool trashSource = false;
    // The movie box before the data, so that a player streaming the file starts at once.
    bool indexFirst = false;
};

// One of the source's tracks and whether the result holds it, as a copy or as what it became.
struct TrackEnd {
    InputStream source;
    bool kept = false;
    std::string convertedTo; // the codec it became; empty for a copy
};

// The four ways a conversion ends, as every front end tells them.
enum class Ending { Converted, ConvertedWithNotes, Failed, Stopped };

// How one conversion ended. Only a normal exit with code 0 and a non-empty output counts as
// success; a success whose result is not the whole source carries notes; every other end
// carries a short reason, the whole reason and the converter's lines that matter.
struct ConversionOutcome {
    bool succeeded = false;
    bool stopped = false; // ended by the user or a signal, not by a fault
    QString reason;       // short, for the progress column; empty on success
    QString reasonCode;   // the reason as one ASCII word that stays ("codecUnsupported")
    QString wholeReason;  // the same in full, for the tooltip and the terminal
    QString writtenPath;  // the file that now holds the result, on success
    QStringList notes;    // what the result lacks or holds changed, one a line
    QString lastLines;    // the converter's lines that matter: its errors and warnings
    QString commandLine;  // the conversion's command as a user would type it; empty if none ran
    MediaReport media;    // the source's tracks and what became of each, as far as known
    // What became of each of the source's tracks, in its order, once the result was read back.
    std::vector<TrackEnd> tracks;
    bool sourceTrashed = false; // the source went to the trash once the result was in place
    // The families of players that play the result as written ("apple", "android", "browsers",
    // "windows"), and a line for each that cannot ("苹果设备无法播放：音轨 #0:1 dts"): told, but
    // no note, as a file a phone cannot play is still converted.
    QStringList playsOn;
    QStringList playerLines;

    bool hasNotes() const { return succeeded && !notes.isEmpty(); }
    Ending ending() const {
        if (stopped)
            return Ending::Stopped;
        if (!succeeded)
            return Ending::Failed;
        return hasNotes() ? Ending::ConvertedWithNotes : Ending::Converted;
    }
    static ConversionOutcome failed(const QString& reason, const char* code = "") {
        ConversionOutcome outcome;
        outcome.reason = reason;
        outcome.reasonCode = QString::fromLatin1(code);
        outcome.wholeReason = reason;
        return outcome;
    }
    static ConversionOutcome stoppedOutcome() {
        auto outcome =
            failed(QCoreApplication::translate("ziduravev::failure", "已停止"), "stopped");
        outcome.stopped = true;
        return outcome;
    }
};

// The converter's lines that matter, one a line.
inline QString converterLines(const MediaReport& report) {
    QStringList lines;
    for (const auto& line : report.notableLines)
        lines.append(QString::fromStdString(line));
    return lines.join(QLatin1Char('\n'));
}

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
// What helps where the folder beside the source takes no file (a card or share one may only read).
inline QString cannotWriteFolderWhole(const QString& folder) {
    return QCoreApplication::translate("ziduravev::failure",
                                       "无法在文件夹 %1 中写入，请选择一个输出文件夹"
                                       "（命令行 --output-dir，窗口右键菜单「输出到…」）")
        .arg(folder);
}
// The name holds bytes that are not UTF-8: the converter could only be handed another name.
inline QString nameNotCarried() {
    return QCoreApplication::translate("ziduravev::failure", "文件名不是有效的 UTF-8");
}
// The source's name is a link another user owns, who may point it at any file of this user's.
inline QString foreignLink() {
    return QCoreApplication::translate("ziduravev::failure", "他人的链接");
}
inline QString foreignLinkWhole() {
    return QCoreApplication::translate(
        "ziduravev::failure", "文件名是另一个用户的链接，可能随时指向你的任何文件，因此不转换");
}
inline QString cannotReplaceTarget() {
    return QCoreApplication::translate("ziduravev::failure", "无法替换目标");
}
inline QString targetReadOnly() {
    return QCoreApplication::translate("ziduravev::failure", "目标文件只读");
}
inline QString exitCode(int code) {
    return QCoreApplication::translate("ziduravev::failure", "退出码 %1").arg(code);
}
} // namespace failure

} // namespace ziduravev
