#pragma once

// Keeping every track: a first look at the input with the converter itself, then a command line
// that maps each track MP4 can hold (text subtitles as MP4 text) and nothing else.

#include "MediaReport.h"

#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

// "-hide_banner -i IN": FFmpeg lists the input's streams and ends, as no output is named.
std::vector<std::string> firstLookArguments(std::string_view inputPath);

// The track that keeps a conversion of every track from being made: a video whose every video
// track MP4 cannot hold (a result without its picture is no conversion), or, with no track MP4
// can hold at all, the first one. None when the conversion can be made.
const InputStream* blockingTrack(const MediaReport& firstLook);

// "-y -i IN -map 0:0 -map 0:1 ... -c copy [-c:s mov_text] OUT"; empty when a track blocks it.
std::vector<std::string> allTracksArguments(const MediaReport& firstLook,
                                            std::string_view inputPath,
                                            std::string_view outputPath);

// An argument vector as Windows command-line text, without the program's name: every argument
// after a space, one holding a space (or none at all) in double quotes. Paths on Windows cannot
// hold a double quote.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

} // namespace ziduravev
