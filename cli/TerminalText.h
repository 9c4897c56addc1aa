#pragma once

#include "RunCounts.h"

#include <QString>
#include <utility>
#include <vector>

namespace ziduravev {

// One file, one line: control characters in a name (a line break, an escape sequence) are
// shown as escapes rather than sent to the terminal.
QString printableName(const QString& name);
// Lines of text that may quote a name or a track's title (notes, reasons, the converter's lines):
// each line kept, every other control character shown as an escape.
QString printableLines(const QString& text);

struct RunningFile {
    QString name;
    int percent = -1; // while unknown
    double speed = 0; // seconds of media a second; 0 while unknown
};

// The live line of a run: how many files have ended of all, then each running file's name,
// percent and speed, e.g. "[2/5]  a.mkv 45% 0.8x  b.mkv ...".
QString progressLine(int ended, int total, const std::vector<RunningFile>& running);

} // namespace ziduravev
