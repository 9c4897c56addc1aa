#pragma once

// Who owns a private output folder: a process id plus a token that tells a reused id apart (on
// Linux the process's start time and the boot it belongs to, on Windows its creation time).

#include <QString>
#include <cstdint>

namespace ziduravev {

struct ProcessOwner {
    std::int64_t processId = 0;
    QString startToken; // letters and digits only

    // This program's own process.
    static ProcessOwner current();
    // Whether the process still runs, started as the token says. When that cannot be told
    // (no /proc, no right to ask), a process that exists counts as running.
    bool isRunning() const;
};

// The token of a running process; empty when there is no such process.
QString startTokenOf(std::int64_t processId);

} // namespace ziduravev
