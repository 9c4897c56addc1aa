#pragma once

// What this program knows of codecs and MP4, in FFmpeg's names: which MP4 holds, which are
// lossless, and how MP4 names them.

#include "MediaReport.h"

#include <string>
#include <string_view>

namespace ziduravev {

// Whether MP4 holds the codec as it is (for subtitles: after conversion to MP4 text), as FFmpeg's
// MP4 muxer writes it without "-strict".
bool mp4HoldsCodec(StreamKind kind, std::string_view codec);
// Subtitles as text, which MP4 holds as its own text ("mov_text").
bool isTextSubtitle(std::string_view codec);
// Sound that decodes to exactly its samples, which ALAC keeps as they are.
bool isLosslessAudio(std::string_view codec);
// MP4 holds these only through FFmpeg's own, unregistered codes, which almost no player reads.
bool mp4HoldsOnlyUnofficially(std::string_view codec);

// The codec a sample entry names ("avc1": "h264"); empty for one that names it by an MPEG-4
// object type ("mp4a", "mp4v", "mp4s") or is unknown.
std::string codecOfSampleEntry(std::string_view entry);
// The codec of an MPEG-4 object type (0x40: "aac"); empty when unknown.
std::string codecOfObjectType(unsigned type);

} // namespace ziduravev
