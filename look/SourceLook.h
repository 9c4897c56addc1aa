#pragma once

// What a source holds, read with FFmpeg's own demuxers in this process: its tracks with their
// codecs, sizes, flags, names and lengths. Names and metadata are data here, never structure.

#include "FailureReasons.h"
#include "MediaReport.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

struct SourceLook {
    bool opened = false;
    UnreadableBecause unreadable = UnreadableBecause::NotMedia; // why, when not opened
    // Why the source could not be read, in FFmpeg's words ("Invalid data found when processing
    // input", in the program's language where the system has it); empty once opened.
    std::string problem;
    std::vector<InputStream> streams;
    bool hasChapters = false;
    std::optional<double> duration; // the container's stated length, in seconds
    bool durationEstimated = false; // guessed from the bit rate
    // What the source's tags print as lines of their own when FFmpeg lists them: each part of a
    // tag's name or value after a line break. The converter's output is read without them.
    std::vector<std::string> metadataLines;
};

struct LookOptions {
    const std::atomic<bool>* cancelled = nullptr; // the look stops early once it turns true
    // A picture whose container states no average rate has its frames counted through the whole
    // file: a re-encoding must not take the container's made-up rate for the picture's.
    bool countFramesWhereRateUnknown = false;
};

// Reads the file's header and, as FFmpeg does before converting, its first packets.
SourceLook lookAtSource(const std::string& utf8Path, LookOptions options = {});
// The same for a file held in memory.
SourceLook lookAtBytes(std::string_view bytes, LookOptions options = {});

} // namespace ziduravev
