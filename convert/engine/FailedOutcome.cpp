#include "FailedOutcome.h"

#include "TranslatedMessage.h"

namespace ziduravev {

ConversionOutcome failedOutcome(const QString& reason, const char* code, MediaReport report) {
    auto outcome = ConversionOutcome::failed(reason, code);
    outcome.lastLines = converterLines(report);
    outcome.media = std::move(report);
    return outcome;
}

ConversionOutcome failedOutcome(const FailureReason& reason, MediaReport report) {
    auto outcome = failedOutcome(translated(reason.brief), "", std::move(report));
    outcome.reasonCode = QString::fromStdString(reason.code);
    outcome.wholeReason = translated(reason.whole);
    return outcome;
}

} // namespace ziduravev
