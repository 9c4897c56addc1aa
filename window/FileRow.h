#pragma once

#include "RowId.h"

#include <QString>
#include <QStringList>

namespace ziduravev {

enum class RowState {
    Added,
    Waiting,
    Converting,
    Succeeded,
    SucceededWithNotes,
    Failed,
    Stopped,
    AlreadyMp4, // of a dropped folder: never converted
};

// A result was written in the row's last run.
inline bool isConverted(RowState state) {
    return state == RowState::Succeeded || state == RowState::SucceededWithNotes;
}
// Nothing runs or waits for the row any more.
inline bool hasEnded(RowState state) {
    return state != RowState::Added && state != RowState::Waiting && state != RowState::Converting;
}

// One file of the list: the six cells the user sees, plus what the conversion needs.
struct FileRow {
    RowId id = 0;
    QString number;       // its position plus one when it was added; never renumbered
    QString path;         // the dropped path, unchanged
    QString name;         // file name without extension
    QString extension;    // dot included, letter case as dropped
    QString targetFormat; // "mp4"
    QString subfolder;    // its folder under a dropped folder, kept under an output folder
    RowState state = RowState::Added;
    int percent = -1;           // -1 while the duration is unknown
    QString outputPath;         // where the result of the current or last run goes
    QStringList notes;          // what a result with notes lacks or holds changed
    QStringList playerLines;    // the players that cannot play the result, a line each
    QString failureReason;      // short, for the column
    QString wholeFailureReason; // for the tooltip
    QString failureCode;        // "codecUnsupported", ...: what would help
    QString converterLines;     // the converter's lines that matter, for a failed row
    QString commandLine;        // what the last run ran, to copy
};

} // namespace ziduravev
