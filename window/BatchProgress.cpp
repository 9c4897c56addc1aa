/*
 * Tracks a batch: start() resets everything, and running rows are kept by id with a clamped
 * percent. A finished row leaves that map, counts as one whole job and adds its outcome to the
 * counts.
 */
#include "BatchProgress.h"

#include <algorithm>

namespace ziduravev {

void BatchProgress::start(int jobs) {
    jobs_ = jobs;
    ended_ = 0;
    running_.clear();
    counts_ = {};
}

void BatchProgress::setPercent(RowId id, int percent) {
    running_[id] = std::clamp(percent, 0, 100);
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
    for (const auto& [id, percent] : running_)
        done += percent / 100.0;
    // With four jobs, two ended and one at 50 percent, the share is 2.5 / 4 = 0.625.
    return std::min(done / jobs_, 1.0);
}

} // namespace ziduravev
