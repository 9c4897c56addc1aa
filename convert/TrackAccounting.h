#pragma once

// Which of the source's tracks the result really holds: each track of the converter's media
// report matched to a track of the MP4 read back, by what the converter said it wrote and by
// what the file shows.

#include "MediaReport.h"
#include "Mp4Contents.h"

#include <string>
#include <vector>

namespace ziduravev {

struct TrackFate {
    const InputStream* source = nullptr;
    const ResultTrack* result = nullptr; // none for a cover (kept in the metadata) or a lost track
    bool kept = false;
    std::string convertedTo; // the codec it became, when not copied
};

// One fate per source track, in the source's order.
std::vector<TrackFate> accountForTracks(const MediaReport& report, const Mp4Contents& result);

} // namespace ziduravev
