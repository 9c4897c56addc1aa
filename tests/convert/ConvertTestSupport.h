#pragma once

#include "ConversionNotes.h"
#include "MediaReport.h"
#include "Mp4Contents.h"

#include <string>
#include <string_view>
#include <vector>

namespace ziduravev::test {

// A source track as the look finds it.
inline InputStream track(const char* index, StreamKind kind, const char* codec,
                         bool cover = false) {
    InputStream stream;
    stream.index = index;
    stream.kind = kind;
    stream.codec = codec;
    stream.coverPicture = cover;
    stream.hadPackets = true;
    return stream;
}

// The frame rate FFmpeg takes for it and its frames over its length.
inline InputStream rated(InputStream stream, double stated, double average) {
    stream.frameRate = stated;
    stream.averageFrameRate = average;
    return stream;
}

inline InputStream flaggedDefault(InputStream stream) {
    stream.defaultTrack = true;
    return stream;
}

// A picture of `pixels`, a sound of `channels`, at the bit rate the file states.
inline InputStream sized(InputStream stream, int pixels, int channels, int kilobits = 0) {
    stream.pixels = pixels;
    stream.channels = channels;
    stream.kilobitsPerSecond = kilobits;
    return stream;
}

// A track as the result read back holds it; a chapter list and a timecode by their codecs.
inline ResultTrack held(StreamKind kind, const char* codec, const char* language = "und") {
    ResultTrack kept;
    kept.kind = kind;
    kept.codec = codec;
    kept.language = language;
    kept.chapters = std::string_view(codec) == "bin_data";
    kept.timecode = std::string_view(codec) == "tmcd";
    return kept;
}

// The notes as a user under a Chinese locale reads them.
inline std::vector<std::string> notesOf(const MediaReport& report, const Mp4Contents& result) {
    std::vector<std::string> lines;
    for (const auto& note : conversionNotes(report, result))
        lines.push_back(render(note));
    return lines;
}

} // namespace ziduravev::test
