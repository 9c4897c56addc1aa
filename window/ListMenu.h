#pragma once

class QMenu;
class QString;
class QWidget;

namespace ziduravev {

class MainWindow;

// The list's context menu for a row (-1: no row under the pointer): open its folder or result,
// delete it, stop it or the whole batch, and keep every track.
void fillListMenu(QMenu& menu, MainWindow& window, int row);

// Opens a file or folder with the desktop's program for it; where there is none, the window
// says so.
void openInDesktop(QWidget* window, const QString& path);

} // namespace ziduravev
