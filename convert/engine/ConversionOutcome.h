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
};

// The converter's lines that matter, one a line.
inline QString converterLines(const MediaReport& report) {
    QStringList lines;
    for (const auto& line : report.notableLines)
        lines.append(QString::fromStdString(line));
    return lines.join(QLatin1Char('\n'));
}

} // namespace ziduravev
