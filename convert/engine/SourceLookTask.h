#pragma once

#include "SourceLook.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

namespace ziduravev {

// Looks at a source on a thread of its own, so that a slow disk never holds up the event loop;
// the look comes back on the receiver's thread. The receiver owns the task: destroying the task
// stops a look still running and waits for it, and a look not yet delivered goes with the
// receiver.
class SourceLookTask final {
public:
    using Done = std::function<void(SourceLook)>;

    SourceLookTask(std::string utf8Path, bool countFramesWhereRateUnknown, QObject* receiver,
                   Done done);
    ~SourceLookTask();
    SourceLookTask(const SourceLookTask&) = delete;
    SourceLookTask& operator=(const SourceLookTask&) = delete;

private:
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

} // namespace ziduravev
