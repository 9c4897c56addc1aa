#include "ProgramArguments.h"

#if !defined(_WIN32) && !defined(__APPLE__)
#include "DisplayProbe.h"
#endif

#include "NativePath.h"

#include <QCoreApplication>

#ifdef _WIN32
#include <memory>
#include <windows.h>
#endif
#ifdef _WIN32
#include <shellapi.h> // after windows.h, which it needs
#endif

namespace ziduravev {

#ifdef _WIN32

// argv holds the arguments in the ANSI code page, where a name outside it becomes "?": the
// wide command line holds them whole.
QStringList argumentsOf(int, char**) {
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    QStringList arguments;
    for (int index = 1; wide && index < count; ++index)
        arguments.append(QString::fromWCharArray(wide.get()[index]));
    return arguments;
}

#else

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(pathFromNative(argv[index])); // every byte kept
    return arguments;
}

#endif

bool displayAvailable() {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    // A platform named by the user is the user's to know.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return displayReachable(qEnvironmentVariable("DISPLAY"),
                            qEnvironmentVariable("WAYLAND_DISPLAY"),
                            qEnvironmentVariable("XDG_RUNTIME_DIR"));
#endif
}

QString noDisplayMessage() {
    return QStringLiteral(
        "ziduravev: 找不到图形显示（DISPLAY 和 WAYLAND_DISPLAY "
        "都没有设置，或连接不上），无法打开窗口。\n"
        "不开窗口也能转换：ziduravev 文件...\n"
        "ziduravev: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set,\n"
        "or it cannot be reached). To convert without a window: ziduravev FILE...\n");
}

} // namespace ziduravev
