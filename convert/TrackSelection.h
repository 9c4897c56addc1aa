#pragma once

// Choosing tracks from what the look found: a command line that maps each chosen track and says
// what becomes of it: copied as it is (the rule), MP4 text for text subtitles, and, when the
// user asks for it, a new encoding for what MP4 cannot hold.

#include "CommandLine.h"
#include "MediaReport.h"

#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

struct TrackChoice {
    bool everyTrack = false; // every track MP4 can hold, not one picture and one sound
    bool reencode = false;   // re-encode what MP4 cannot hold rather than leave it out
    bool indexFirst = false; // the movie box before the data
};

// An HEVC picture copied as "hvc1", the tag Apple's players need: only where its configuration
// record holds its parameter sets, and not Dolby Vision, which keeps its own.
bool takesAppleHevcTag(const InputStream& stream);

enum class Treatment { Copy, MovText, H264, Alac, Aac };

struct PlannedTrack {
    const InputStream* stream = nullptr;
    Treatment treatment = Treatment::Copy;
    int aacKilobits = 0;  // for Treatment::Aac
    double frameRate = 0; // for Treatment::H264: the rate written where the container's is made up
};

// The track that keeps a conversion from being made: a video whose every video track MP4 cannot
// hold (a result without its picture is no conversion), a sound whose every sound track MP4
// cannot hold (nor without its sound), or, with no track MP4 can hold at all, the first one.
// When re-encoding, only a file without any track to keep. None when the conversion can be made.
const InputStream* blockingTrack(const MediaReport& firstLook, bool reencode = false);

// What FFmpeg writes to MP4 when no track is named, in its order: the picture and the sound it
// scores highest (size or channels, packets seen, the default flag; the first on a tie).
std::vector<const InputStream*> ffmpegsOwnChoice(const std::vector<InputStream>& streams);
std::vector<StreamMapping> ffmpegsOwnMappings(const std::vector<InputStream>& streams);
// How the MP4 is written when FFmpeg chooses: Apple's tag and Dolby Vision's box for its picture.
Mp4Writing ffmpegsOwnWriting(const std::vector<InputStream>& streams, bool indexFirst);

// The tracks mapped, in the source's order; empty when a track blocks the conversion. Without
// every track: FFmpeg's own choice.
std::vector<PlannedTrack> planTracks(const MediaReport& firstLook, TrackChoice choice);

std::vector<StreamMapping> mappingsOf(const std::vector<PlannedTrack>& planned);

// "-y -i IN -map 0:0 -map 0:1 ... -c copy [-c:K ...] -map_metadata 0 ... OUT"; empty when a
// track blocks it.
std::vector<std::string> chosenTracksArguments(const MediaReport& firstLook, TrackChoice choice,
                                               std::string_view inputPath,
                                               std::string_view outputPath);

} // namespace ziduravev
