#pragma once

#include "FolderExpansion.h"

#include <QObject>
#include <QStringList>
#include <thread>

namespace ziduravev {

// Dropped folders walked off the window's thread, so a whole home folder never freezes the
// window: the videos found reach the window in order, a folder at a time, as they are found.
// Destroying the walk stops it and waits for it (a folder's read at most).
class FolderWalk final : public QObject {
    Q_OBJECT

public:
    FolderWalk(QStringList paths, QObject* parent);
    ~FolderWalk() override;

Q_SIGNALS:
    void found(const ziduravev::FoundFiles& files);
    void finished();

private:
    std::jthread thread_;
};

} // namespace ziduravev
