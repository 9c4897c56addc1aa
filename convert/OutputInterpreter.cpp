/*
 * Turns raw pieces of the converter's console output into text, then reads each piece for the
 * latest progress time and an outcome status. normaliseChunk prepares a piece, and interpretChunk
 * updates the two texts the caller keeps between chunks.
 */
#include "OutputInterpreter.h"

#include "Text.h"

#include <array>
#include <utility>

namespace ziduravev {

std::string normaliseChunk(const ByteBuffer& piece) {
    auto lineEndsWidened = bufferReplace(piece, {'\n'}, {'\r', '\n'});
    return textFromBuffer(bufferReplace(lineEndsWidened, {' ', '\r'}, {' '}));
}

void interpretChunk(std::string_view chunk, std::string& statusText, std::string& timeText) {
    constexpr std::string_view kTimeKey = "time=";
    if (auto at = findText(chunk, kTimeKey); at != -1) {
        // Takes the eight bytes after the key and trims them, as "00:01:23" from
        // "time=00:01:23.45". A value holding "-" leaves the earlier time text as it was.
        auto candidate = trimSpaces(midBytes(chunk, at + textLength(kTimeKey), 8));
        if (findText(candidate, "-") == -1)
            timeText = std::move(candidate);
    }

    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kOutcomes{{
        {"global headers:0kB", kStatusCompleted},
        {"Input/output error", kStatusInputOutputError},
        {"No such file or directory", kStatusFileMissing},
    }};
    // The first marker in table order wins. A chunk with none of them resets the status to
    // running, so a status lasts only while chunks keep showing its marker.
    for (const auto& [marker, status] : kOutcomes) {
        if (findText(chunk, marker) != -1) {
            statusText = status;
            return;
        }
    }
    statusText = kStatusRunning;
}

} // namespace ziduravev
