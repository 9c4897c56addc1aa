#pragma once

#include "ConversionOutcome.h"
#include "FailureReasons.h"

namespace ziduravev {

// A failed conversion with the converter's lines that matter from `report` (none before it ran).
ConversionOutcome failedOutcome(const QString& reason, const char* code, MediaReport report = {});
ConversionOutcome failedOutcome(const FailureReason& reason, MediaReport report = {});

} // namespace ziduravev
