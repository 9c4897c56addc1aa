#pragma once

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace ziduravev::test {

inline QMimeData* filesData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Drags `data` onto the widget and drops it there, as the window system would. Returns whether
// the drop was accepted.
inline bool dropOn(QWidget* target, QMimeData* data) {
    QPoint position = target->rect().center();
    QDragEnterEvent enter(position, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    bool entered = enter.isAccepted();
    QDropEvent drop(QPointF(position), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    delete data;
    return entered && drop.isAccepted();
}

// With ZIDURAVEV_SCREENSHOTS naming a folder, keeps a picture of the window there, with whatever
// shows over it: a tooltip, a menu (real X only).
inline void keepScreenPicture(QWidget& window, const QString& name) {
    auto folder = qEnvironmentVariable("ZIDURAVEV_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(100); // what changed is drawn
    auto area = window.frameGeometry();
    for (auto* shown : QApplication::topLevelWidgets())
        if ((shown->inherits("QTipLabel") || shown->inherits("QMenu")) && shown->isVisible())
            area = area.united(shown->geometry());
    window.screen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(folder).filePath(name));
}

// Runs `check` on the modal window as soon as one is open (for code that calls exec()).
inline void whenModalOpens(std::function<void(QWidget*)> check) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (auto* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            check(modal);
        }
    });
    timer->start();
}

} // namespace ziduravev::test
