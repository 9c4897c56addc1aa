#include "StreamText.h"

#include "StreamConsole.h"

#include <unistd.h>

namespace ziduravev {

bool writeToConsole(std::FILE*, const QString&) {
    return false; // a terminal takes UTF-8 like a file or a pipe
}

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

} // namespace ziduravev
