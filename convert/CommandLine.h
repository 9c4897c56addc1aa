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

// The Windows command-line text, without the program's own name:
//  -y -i "IN" -vcodec copy -acodec copy "OUT"
std::string converterCommandLine(std::string_view inputPath, std::string_view outputPath);

// The same request as an argument vector, for platforms that start programs with one.
std::vector<std::string> converterArguments(std::string_view inputPath,
                                            std::string_view outputPath);

} // namespace ziduravev
