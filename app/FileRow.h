#pragma once

#include <QString>
#include <cstdint>

namespace ziduravev {

using RowId = std::uint64_t;

enum class RowState { Added, Waiting, Converting, Succeeded, Failed };

// One file of the list: the six cells the user sees, plus what the conversion needs.
struct FileRow {
    RowId id = 0;
    QString number;       // its position plus one when it was added; never renumbered
    QString path;         // the dropped path, unchanged
    QString name;         // file name without extension
    QString extension;    // dot included, letter case as dropped
    QString targetFormat; // "mp4"
    RowState state = RowState::Added;
    int percent = -1;   // -1 while the duration is unknown
    QString outputPath; // where the result of the current or last run goes
    QString failureReason;
    QString converterLines; // the converter's last lines, for a failed row
};

} // namespace ziduravev
