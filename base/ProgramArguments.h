#pragma once

#include <QStringList>

namespace ziduravev {

// The arguments after the program's name, every character kept (and on POSIX every byte), as
// the program was given them: on Windows from the wide command line, never from Qt's list.
QStringList argumentsOf(int argc, char** argv);

// Qt takes options such as "-platformpluginpath DIR" from the arguments it is handed, and a file
// name can spell one: Qt is handed the program's name alone. The window system is chosen through
// Qt's environment variables (QT_QPA_PLATFORM, ...), which no file name reaches.
struct ArgumentsForQt {
    int count = 1;
    char* values[2] = {nullptr, nullptr};
    explicit ArgumentsForQt(char* programName) { values[0] = programName; }
};

// Whether a window can open here. On X11 and Wayland systems that needs DISPLAY or
// WAYLAND_DISPLAY naming a display that answers, unless QT_QPA_PLATFORM names a platform.
bool displayAvailable();

// What a user reads when no window can open.
QString noDisplayMessage();

} // namespace ziduravev
