#pragma once

#include <QIcon>

namespace ziduravev {

// The program's own icon, in the sizes task bars and window titles use.
QIcon programIcon();

// The desktop entry the running program belongs to, so that task bars match its window to it.
inline constexpr const char* kDesktopFileName = "io.github.ziduravev.Ziduravev";

} // namespace ziduravev
