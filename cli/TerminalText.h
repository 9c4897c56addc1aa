#pragma once

#include "ConversionOutcome.h"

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

struct RunCounts {
    int converted = 0;
    int withNotes = 0;
    int failed = 0;
    int stopped = 0;
    int skipped = 0;
    int alreadyMp4 = 0; // left out of a folder, no failure

    int total() const { return converted + withNotes + failed + stopped + skipped + alreadyMp4; }
    bool anyFailed() const { return failed + stopped + skipped > 0; }
    void count(const ConversionOutcome& outcome) {
        switch (outcome.ending()) {
        case Ending::Converted:
            ++converted;
            break;
        case Ending::ConvertedWithNotes:
            ++withNotes;
            break;
        case Ending::Failed:
            ++failed;
            break;
        case Ending::Stopped:
            ++stopped;
            break;
        }
    }
};

// "共 5 个文件：转换完毕 3，有提示 1，失败 1": the parts that are not zero.
QString summaryLine(const RunCounts& counts);

} // namespace ziduravev
