/*
 * Writes to a console when writeToConsole accepts the stream, otherwise as UTF-8 bytes flushed at
 * once.
 */
#include "StreamText.h"

#include "StreamConsole.h"

namespace ziduravev {

void writeText(std::FILE* stream, const QString& text) {
    if (writeToConsole(stream, text))
        return;
    auto bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace ziduravev
