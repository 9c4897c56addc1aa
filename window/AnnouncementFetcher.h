#pragma once

#include "PlatformRequest.h"

#include <QObject>
#include <QString>
#include <memory>
#include <thread>

namespace ziduravev {

// Fetches the announcement on a worker thread (the request is the program's one blocking call)
// and reports it on the thread that made this object. Stopping aborts the request at once.
class AnnouncementFetcher final : public QObject {
    Q_OBJECT

public:
    explicit AnnouncementFetcher(QString address, QObject* parent = nullptr);
    // Aborts a request under way and waits for the worker, which then ends at once.
    ~AnnouncementFetcher() override;

    // Does nothing when the address is empty.
    void start();
    void abort();

Q_SIGNALS:
    // Only for a non-empty announcement.
    void announcementFound(const QString& announcement);
    void finished();

private:
    QString address_;
    std::unique_ptr<PlatformRequest> request_;
    std::thread worker_;
};

} // namespace ziduravev
