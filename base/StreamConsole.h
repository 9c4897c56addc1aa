#pragma once

// The console a standard stream may write to: on Windows it takes wide characters whatever its
// code page; elsewhere a terminal is written like any file.

#include <QString>
#include <cstdio>

namespace ziduravev {

// Writes `text` to the console the stream is, as wide characters; false, having written
// nothing, when the stream is no such console.
bool writeToConsole(std::FILE* stream, const QString& text);

} // namespace ziduravev
