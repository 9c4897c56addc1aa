#include "ProgramArguments.h"

#include "NativePath.h"

#ifndef __APPLE__
#include "DisplayProbe.h"
#endif

namespace ziduravev {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(pathFromNative(argv[index])); // every byte kept
    return arguments;
}

bool displayAvailable() {
#ifdef __APPLE__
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

} // namespace ziduravev
