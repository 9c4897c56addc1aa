#include "ProgramArguments.h"

#if !defined(_WIN32) && !defined(__APPLE__)
#include "DisplayProbe.h"
#endif

#include "NativePath.h"

#include <QCoreApplication>
#include <QSet>

#ifdef _WIN32
#include <memory>
#include <windows.h>
#endif
#ifdef _WIN32
#include <shellapi.h> // after windows.h, which it needs
#endif

namespace ziduravev {
namespace {

// Qt's own options (QGuiApplication and QApplication), with and without a value.
const QSet<QString> kOptionsWithValue{
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("style"),
    QStringLiteral("stylesheet"),      QStringLiteral("session"),
    QStringLiteral("display"),         QStringLiteral("geometry"),
    QStringLiteral("title"),           QStringLiteral("icon"),
    QStringLiteral("fontengine")};
const QSet<QString> kFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                           QStringLiteral("nograb"), QStringLiteral("dograb"),
                           QStringLiteral("sync")};

// Qt reads "-style" and "--style" alike; a value is always the next argument.
QString optionName(const QString& argument) {
    return argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
}

} // namespace

#ifdef _WIN32

// argv holds the arguments in the ANSI code page, where a name outside it becomes "?": the
// wide command line holds them whole. Once an application exists, Qt has taken its own options
// out of that list as it did out of argv.
QStringList argumentsOf(int, char**) {
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::arguments().mid(1);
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

bool onlyWindowSystemOptions(const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    for (int index = 0; index < arguments.size(); ++index) {
        const auto& argument = arguments[index];
        if (!argument.startsWith(QLatin1Char('-')) || argument == QStringLiteral("--"))
            return false;
        auto name = optionName(argument);
        if (kFlags.contains(name))
            continue;
        if (!kOptionsWithValue.contains(name) || ++index >= arguments.size())
            return false; // not Qt's, or its value is missing
    }
    return true;
}

bool displayAvailable(const QStringList& arguments) {
#if defined(_WIN32) || defined(__APPLE__)
    Q_UNUSED(arguments);
    return true;
#else
    // A platform named by the user is the user's to know.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (const auto& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')) &&
            optionName(argument) == QStringLiteral("platform"))
            return true;
    }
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
