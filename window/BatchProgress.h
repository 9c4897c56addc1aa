#pragma once

#include "ConversionOutcome.h"
#include "RunCounts.h"

#include <map>

namespace ziduravev {

// How far the window's batch has come, as a share of its jobs (the ended ones whole, the
// running ones by their percent), and how its jobs ended.
class BatchProgress final {
public:
    void start(int jobs);
    void setPercent(RowId id, int percent);
    void setFinished(RowId id, const ConversionOutcome& outcome);

    double share() const; // 0 to 1
    const RunCounts& counts() const { return counts_; }

private:
    int jobs_ = 0;
    int ended_ = 0;
    std::map<RowId, int> running_;
    RunCounts counts_;
};

} // namespace ziduravev
