#pragma once

#include <QString>

namespace ziduravev {

// "/proc/self/fd/N" for an open file or folder: a path that leads to what is open, whatever is
// renamed meanwhile, also in a child that inherits the descriptor under the same number.
// `fallback` where /proc does not serve it (not mounted, another system).
QString pathThroughDescriptor(int descriptor, const QString& fallback);

} // namespace ziduravev
