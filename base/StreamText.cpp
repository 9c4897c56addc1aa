#include "StreamText.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace ziduravev {
namespace {

#ifdef _WIN32
HANDLE consoleOf(std::FILE* stream) {
    auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

void writeToConsole(HANDLE console, const QString& text) {
    auto characters = reinterpret_cast<const wchar_t*>(text.utf16());
    auto left = static_cast<DWORD>(text.size());
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteConsoleW(console, characters, left, &written, nullptr) || written == 0)
            return;
        characters += written;
        left -= written;
    }
}
#endif

} // namespace

void writeText(std::FILE* stream, const QString& text) {
#ifdef _WIN32
    if (HANDLE console = consoleOf(stream)) {
        std::fflush(stream);
        writeToConsole(console, text);
        return;
    }
#endif
    auto bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    HANDLE console = consoleOf(stream);
    if (console == nullptr)
        return false;
    // Consoles since Windows 10 draw the line-clearing escape once asked to.
    DWORD mode = 0;
    ::GetConsoleMode(console, &mode);
    return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

} // namespace ziduravev
