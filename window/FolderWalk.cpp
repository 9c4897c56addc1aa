#include "FolderWalk.h"

#include "FolderExpansion.h"

namespace ziduravev {

FolderWalk::FolderWalk(QStringList paths, QObject* parent) : QObject(parent) {
    // What the walk finds reaches this object on its own thread; the walk touches nothing else.
    thread_ = std::jthread([this, paths = std::move(paths)](std::stop_token stop) {
        expandFolders(
            paths,
            [this](const FoundFiles& files) {
                QMetaObject::invokeMethod(
                    this, [this, files] { Q_EMIT found(files); }, Qt::QueuedConnection);
            },
            [&stop] { return stop.stop_requested(); });
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
    });
}

FolderWalk::~FolderWalk() {
    thread_.request_stop();
    thread_.join(); // what it posted and was not yet delivered goes with this object
}

} // namespace ziduravev
