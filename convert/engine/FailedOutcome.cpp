/*
 * Builds failed conversion outcomes. It translates the reason's brief and whole texts, keeps its
 * code, and attaches the converter's last lines and the media report. A stop is a failure flagged
 * as stopped.
 */
#include "FailedOutcome.h"

#include "TranslatedMessage.h"

namespace ziduravev {

ConversionOutcome failedOutcome(const FailureReason& reason, MediaReport report) {
    auto outcome = ConversionOutcome::failed(translated(reason.brief));
    outcome.reasonCode = QString::fromStdString(reason.code);
    outcome.wholeReason = translated(reason.whole);
    // The lines are read before the report is moved into the outcome on the next line; in the
    // other order they would come from a moved-from report.
    outcome.lastLines = converterLines(report);
    outcome.media = std::move(report);
    return outcome;
}

ConversionOutcome stoppedOutcome() {
    auto outcome = failedOutcome(stopped());
    outcome.stopped = true;
    return outcome;
}

} // namespace ziduravev
