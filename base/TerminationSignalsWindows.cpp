#include "TerminationSignals.h"

namespace ziduravev {

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;

} // namespace ziduravev
