#pragma once

#include "ConversionOutcome.h"
#include "RunCounts.h"

#include <map>

namespace ziduravev {

// A running job's progress: its percent (-1 while unknown) and speed (seconds of media a
// second; 0 while unknown).
struct JobProgress {
    int percent = -1;
    double speed = 0;
};

// How far a batch has come, as a share of its jobs (the ended ones whole, the running ones by
// their percent), and how its jobs ended.
class BatchProgress final {
public:
    // A new batch of `jobs`; files left out before it count among its ends.
    void start(int jobs, const RunCounts& leftOut = {});
    void setStarted(RowId id);
    void setPercent(RowId id, int percent);
    void setSpeed(RowId id, double speed);
    void setFinished(RowId id, const ConversionOutcome& outcome);

    double share() const; // 0 to 1
    int jobs() const { return jobs_; }
    int ended() const { return ended_; }
    const std::map<RowId, JobProgress>& running() const { return running_; }
    const RunCounts& counts() const { return counts_; }

private:
    int jobs_ = 0;
    int ended_ = 0;
    std::map<RowId, JobProgress> running_;
    RunCounts counts_;
};

} // namespace ziduravev
