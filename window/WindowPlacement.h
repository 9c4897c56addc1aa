#pragma once

#include <QSize>
#include <Qt>

class QWidget;

namespace ziduravev {

// Client areas that give the windows their outer sizes (559 x 446 and 410 x 490) with a thin
// frame and a 25-pixel title bar; the main window's components need at least 554 x 416.
inline constexpr QSize kMainWindowClientSize{554, 418};
inline constexpr QSize kSponsorWindowClientSize{405, 462};

// Title bar with system menu, minimise and close, but no maximise; not resizable.
inline constexpr Qt::WindowFlags kFixedWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Fixes the client size and centres the window on its screen.
void fixClientSize(QWidget* window, QSize clientSize);

} // namespace ziduravev
