#pragma once

#include "ConversionNotes.h"
#include "Mp4Contents.h"

#include <string>
#include <string_view>
#include <vector>

namespace ziduravev::test {

// A track as the result read back holds it; a chapter list and a timecode by their codecs.
inline ResultTrack held(StreamKind kind, const char* codec, const char* language = "und") {
    ResultTrack track;
    track.kind = kind;
    track.codec = codec;
    track.language = language;
    track.chapters = std::string_view(codec) == "bin_data";
    track.timecode = std::string_view(codec) == "tmcd";
    return track;
}

// The notes as a user under a Chinese locale reads them.
inline std::vector<std::string> notesOf(const MediaReport& report, const Mp4Contents& result) {
    std::vector<std::string> lines;
    for (const auto& note : conversionNotes(report, result))
        lines.push_back(render(note));
    return lines;
}

} // namespace ziduravev::test
