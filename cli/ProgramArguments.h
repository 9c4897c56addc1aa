#pragma once

#include <QStringList>

namespace ziduravev {

// The arguments after the program's name, every character kept (and on POSIX every byte).
// Called once a Qt application exists, without the options Qt took for itself.
QStringList argumentsOf(int argc, char** argv);

// Whether the arguments (without the program name) are only options of the window system
// ("-platform offscreen", "-style fusion", "-reverse", ...): those open the window, which
// passes them on to Qt, rather than naming files to convert.
bool onlyWindowSystemOptions(const QStringList& arguments);

// Whether a window can open here. On X11 and Wayland systems that needs DISPLAY or
// WAYLAND_DISPLAY naming a display that answers, unless a platform is named (QT_QPA_PLATFORM or
// "-platform").
bool displayAvailable(const QStringList& arguments);

// What a user reads when no window can open.
QString noDisplayMessage();

} // namespace ziduravev
