#pragma once

#include <QString>
#include <cstdio>

namespace ziduravev {

// Writes `text` to a standard stream so that every character arrives: to a Windows console as
// wide characters (the console's code page may hold neither Chinese nor accents), everywhere
// else as UTF-8, the encoding of JSON and of today's terminals and pipes.
void writeText(std::FILE* stream, const QString& text);

// Whether the stream is a terminal that understands "\r" and the escape that clears a line.
bool isTerminal(std::FILE* stream);

} // namespace ziduravev
