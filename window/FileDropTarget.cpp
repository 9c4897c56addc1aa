/*
 * Acts as an event filter on registered widgets. Drag enter and move events are accepted only when
 * the data holds at least one local file, and a drop with such files emits their paths. All other
 * events pass on to the widget.
 */
#include "FileDropTarget.h"

#include "NativePath.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace ziduravev {

FileDropTarget::FileDropTarget(QObject* parent) : QObject(parent) {}

void FileDropTarget::registerTarget(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

QStringList FileDropTarget::localFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const auto& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
#ifndef _WIN32
        // The path's own bytes, percent-encoded in the URL: toLocalFile() would turn a byte
        // that is not UTF-8 into U+FFFD, the name of another file.
        if (url.host().isEmpty()) {
            // For a URL without a host, the percent-decoded path bytes go to pathFromNative. URLs
            // with a host, and all URLs on Windows, go through toLocalFile.
            paths.append(pathFromNative(
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
            continue;
        }
#endif
        paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return paths;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        auto paths = localFiles(drop->mimeData());
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        Q_EMIT filesDropped(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace ziduravev
