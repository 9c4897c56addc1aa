/*
 * Runs one announcement fetch on a worker thread using the object's own request, then queues the
 * result back to this object's thread, where the signals are emitted. The destructor aborts and
 * joins before the request is destroyed.
 */
#include "AnnouncementFetcher.h"

#include "Announcement.h"

namespace ziduravev {

AnnouncementFetcher::AnnouncementFetcher(QString address, QObject* parent)
    : QObject(parent), address_(std::move(address)), request_(std::make_unique<PlatformRequest>()) {
}

AnnouncementFetcher::~AnnouncementFetcher() {
    abort();
    if (worker_.joinable())
        worker_.join();
}

void AnnouncementFetcher::start() {
    // A started thread is only joined in the destructor, so start() runs at most once per object.
    if (address_.isEmpty() || worker_.joinable())
        return;
    worker_ = std::thread([this, address = address_.toStdString()] {
        auto announcement = QString::fromStdString(fetchAnnouncement(address, *request_));
        // Back on this object's thread; queued events die with the object.
        QMetaObject::invokeMethod(
            this,
            [this, announcement] {
                if (!announcement.isEmpty())
                    Q_EMIT announcementFound(announcement);
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    });
}

void AnnouncementFetcher::abort() {
    request_->abort();
}

} // namespace ziduravev
