/*
 * Implements console writing and terminal detection on Windows, both through consoleOf, which
 * accepts a stream only when its handle answers GetConsoleMode.
 */
#include "StreamText.h"

#include "StreamConsole.h"

#include <io.h>
#include <windows.h>

namespace ziduravev {
namespace {

HANDLE consoleOf(std::FILE* stream) {
    auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

} // namespace

bool writeToConsole(std::FILE* stream, const QString& text) {
    HANDLE console = consoleOf(stream);
    if (console == nullptr)
        return false;
    // Flushes bytes the C stream still buffers, so they appear before the wide text written past
    // it.
    std::fflush(stream);
    auto characters = reinterpret_cast<const wchar_t*>(text.utf16());
    auto left = static_cast<DWORD>(text.size());
    // WriteConsoleW may write fewer characters than asked; the loop goes on from where it stopped
    // and gives up on an error or no progress, still returning true.
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteConsoleW(console, characters, left, &written, nullptr) || written == 0)
            break;
        characters += written;
        left -= written;
    }
    return true;
}

bool isTerminal(std::FILE* stream) {
    HANDLE console = consoleOf(stream);
    if (console == nullptr)
        return false;
    // Consoles since Windows 10 draw the line-clearing escape once asked to.
    DWORD mode = 0;
    ::GetConsoleMode(console, &mode);
    return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

} // namespace ziduravev
