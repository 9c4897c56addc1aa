/*
 * Runs lookAtSource on a thread of the task's own and queues its result to the receiver's thread;
 * the destructor sets the cancel flag and joins before the members go.
 */
#include "SourceLookTask.h"

#include <QMetaObject>

namespace ziduravev {

SourceLookTask::SourceLookTask(std::string utf8Path, bool countFramesWhereRateUnknown,
                               QObject* receiver, Done done) {
    thread_ = std::thread([this, path = std::move(utf8Path), countFramesWhereRateUnknown, receiver,
                           done = std::move(done)] {
        auto look = lookAtSource(path, {&cancelled_, countFramesWhereRateUnknown});
        if (cancelled_)
            return;
        // Queued to the receiver: dropped unheard if it goes first.
        QMetaObject::invokeMethod(
            receiver, [done, look = std::move(look)]() mutable { done(std::move(look)); },
            Qt::QueuedConnection);
    });
}

SourceLookTask::~SourceLookTask() {
    // Set before the join, so a look still running can stop early and one that ends after this is
    // not delivered.
    cancelled_ = true;
    if (thread_.joinable())
        thread_.join();
}

} // namespace ziduravev
