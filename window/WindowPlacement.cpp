/*
 * Fixes a window's size and centres it on the primary screen's available area.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ziduravev {

void fixClientSize(QWidget* window, QSize clientSize) {
    window->setFixedSize(clientSize);
    if (auto* screen = QGuiApplication::primaryScreen()) {
        auto area = screen->availableGeometry();
        // Halving the size puts the window's middle on the area's centre; without a screen it
        // stays where it is.
        window->move(area.center() - QPoint(clientSize.width() / 2, clientSize.height() / 2));
    }
}

} // namespace ziduravev
