#pragma once

// What the converter is asked to do: copy the video and audio streams of the input, unchanged,
// into the output (overwriting it), the container following the output's extension.

#include "PathRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

inline constexpr std::string_view kTargetFormat = "mp4";

// "<directory><base name>.<format>": beside the source, differing only in the extension.
std::string outputPathFor(std::string_view sourcePath, std::string_view targetFormat,
                          PathStyle style = kNativePathStyle);

// What the MP4 muxer is asked beyond copying.
struct Mp4Writing {
    bool appleHevcTag = false;   // the picture, HEVC, as "hvc1" (FFmpeg writes "hev1")
    bool dolbyVisionBox = false; // Dolby Vision's configuration box, which FFmpeg calls unofficial
    bool indexFirst = false;     // the movie box before the data ("faststart")
};

// The options after the copies' for a whole file ("-tag:v hvc1", "-strict unofficial") and the
// movie flags, as one word: "+use_metadata_tags", "+use_metadata_tags+faststart".
std::vector<std::string> writingOptions(const Mp4Writing& writing, std::string_view tagOption);
std::string movieFlags(bool metadataTags, bool indexFirst);

// The Windows command-line text, without the program's own name:
//  -y -i "IN" -vcodec copy -acodec copy -map_metadata 0 -movflags +use_metadata_tags "OUT"
std::string converterCommandLine(std::string_view inputPath, std::string_view outputPath,
                                 const Mp4Writing& writing = {});

// The same request as an argument vector, for platforms that start programs with one.
std::vector<std::string> converterArguments(std::string_view inputPath, std::string_view outputPath,
                                            const Mp4Writing& writing = {});

// An argument vector as Windows command-line text, without the program's name: every argument
// after a space, one holding a space (or none at all) in double quotes. Paths on Windows cannot
// hold a double quote.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

} // namespace ziduravev
