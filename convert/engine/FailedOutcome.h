#pragma once

#include "ConversionOutcome.h"
#include "FailureReasons.h"

namespace ziduravev {

// A failed conversion with the converter's lines that matter from `report` (none before it ran).
ConversionOutcome failedOutcome(const FailureReason& reason, MediaReport report = {});
// Ended by the user or a signal, not by a fault.
ConversionOutcome stoppedOutcome();

} // namespace ziduravev
