/*
 * Tracks one batch: its job count, its ended jobs, each running job's percent and speed by row,
 * and the outcome counts.
 */
#include "BatchProgress.h"

#include <algorithm>

namespace ziduravev {

void BatchProgress::start(int jobs, const RunCounts& leftOut) {
    jobs_ = jobs;
    ended_ = 0;
    running_.clear();
    counts_ = leftOut;
}

void BatchProgress::setStarted(RowId id) {
    running_[id] = JobProgress{};
}

void BatchProgress::setPercent(RowId id, int percent) {
    running_[id].percent = std::clamp(percent, 0, 100);
}

void BatchProgress::setSpeed(RowId id, double speed) {
    // A speed arriving after the job ended is dropped.
    if (auto found = running_.find(id); found != running_.end())
        found->second.speed = speed;
}

void BatchProgress::setFinished(RowId id, const ConversionOutcome& outcome) {
    running_.erase(id);
    ++ended_;
    counts_.count(outcome);
}

double BatchProgress::share() const {
    if (jobs_ <= 0)
        return 0;
    double done = ended_;
    for (const auto& [id, job] : running_)
        done += std::max(job.percent, 0) / 100.0;
    return std::min(done / jobs_, 1.0);
}

} // namespace ziduravev
