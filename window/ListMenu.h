#pragma once

class QMenu;

namespace ziduravev {

class MainWindow;

// The list's context menu for a row (-1: no row under the pointer): open its folder or result,
// delete it, stop it or the whole batch, and keep every track.
void fillListMenu(QMenu& menu, MainWindow& window, int row);

} // namespace ziduravev
