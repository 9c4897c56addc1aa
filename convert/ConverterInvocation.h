#pragma once

// One plan of what the converter is asked to do with a source, and the command lines made of it:
// the argument vector a POSIX system starts it with, the text Windows starts it with, and the
// line a user would type, each with its own spelling of the two files.

#include "CommandLine.h"
#include "MediaReport.h"
#include "TrackSelection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

struct ConversionPlan {
    // The look's streams, and the mappings the converter is asked to write (or, when FFmpeg
    // chooses, will write).
    MediaReport facts;
    // Tracks chosen here; none: FFmpeg's own choice with the README's command line.
    std::optional<TrackChoice> chosen;
    Mp4Writing writing; // when FFmpeg chooses
    // The index of the track that keeps the conversion from being made.
    std::optional<std::string> blockedBy;
};

// What the converter is to do with a source of those facts: FFmpeg's own choice unless every
// track or a new encoding is asked for.
ConversionPlan planConversion(MediaReport facts, TrackChoice choice);

// The two files as the converter is given them, or as a user names them.
struct ConverterFiles {
    std::string source;
    std::string output;
};

std::vector<std::string> converterArguments(const ConversionPlan& plan,
                                            const ConverterFiles& files);
// Windows' text, without the program's name; FFmpeg's own choice always quotes the two paths.
std::string windowsCommandLine(const ConversionPlan& plan, const ConverterFiles& files);
// The command as this platform's shell takes it, program first.
std::string shownCommandLine(std::string_view program, const ConversionPlan& plan,
                             const ConverterFiles& files);

} // namespace ziduravev
