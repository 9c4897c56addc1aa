#pragma once

#include "ConversionOutcome.h"

#include <QString>

namespace ziduravev {

// How a batch's files ended, as both programs sum them up.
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
