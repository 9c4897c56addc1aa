#pragma once

// What an MP4 file the converter wrote really holds, read from its boxes: whether the file is
// whole, and its tracks. Reads only box headers and the movie box, so a file of gigabytes costs
// a few small reads.

#include "MediaReport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ziduravev {

struct ResultTrack {
    StreamKind kind = StreamKind::Unknown;
    std::string handler;     // "vide", "soun", "sbtl", "text", "tmcd", ...
    std::string sampleEntry; // "avc1", "mp4a", "tx3g", ...
    std::string codec;       // FFmpeg's name for it where known ("h264", "aac"), else empty
    std::string language;    // ISO 639-2, "und" when none
    std::string title;
    std::optional<double> seconds;
    bool chapters = false; // a chapter list kept as a text track
    bool timecode = false;
    bool parameterSetsInConfiguration = false; // HEVC: VPS, SPS and PPS in its hvcC box
    bool dolbyVisionConfiguration = false;     // a dvcC or dvvC box in its sample entry
};

struct Mp4Contents {
    bool whole = false;
    std::string problem; // why it is not whole, in the format's own words
    bool fragmented = false;
    std::optional<double> seconds; // the movie's length
    bool hasCover = false;         // a cover picture in the metadata
    bool indexFirst = false;       // the movie box before the media data: streams at once
    std::vector<ResultTrack> tracks;
};

// Reads `length` bytes at `offset` into the buffer; false when it cannot.
using ByteReader = std::function<bool(std::uint64_t offset, std::size_t length, char* into)>;

Mp4Contents readMp4Contents(std::uint64_t fileSize, const ByteReader& read);
Mp4Contents readMp4Contents(std::string_view wholeFile);
Mp4Contents readMp4File(const std::string& utf8Path);

} // namespace ziduravev
