#include "ProgramArguments.h"

#include <memory>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

namespace ziduravev {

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

bool displayAvailable() {
    return true;
}

} // namespace ziduravev
