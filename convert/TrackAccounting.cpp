#include "TrackAccounting.h"

#include <algorithm>

namespace ziduravev {
namespace {

int outputNumber(const std::string& index) {
    auto colon = index.find(':');
    return colon == std::string::npos ? -1 : std::atoi(index.c_str() + colon + 1);
}

// A track the converter did not map can still be in the result: the muxer writes a timecode
// track of its own, and a chapter list as a text track.
bool holdsUnmapped(const InputStream& source, const ResultTrack& track) {
    if (source.tag == "tmcd")
        return track.timecode;
    if (source.tag == "text" && source.kind == StreamKind::Data)
        return track.chapters;
    return false;
}

} // namespace

std::vector<TrackFate> accountForTracks(const MediaReport& report, const Mp4Contents& result) {
    std::vector<TrackFate> fates;
    for (const auto& stream : report.streams)
        fates.push_back(TrackFate{&stream, nullptr, false, {}});
    auto fateOf = [&](const std::string& index) -> TrackFate* {
        auto found = std::find_if(fates.begin(), fates.end(),
                                  [&](const TrackFate& f) { return f.source->index == index; });
        return found == fates.end() ? nullptr : &*found;
    };
    std::vector<bool> claimed(result.tracks.size(), false);

    // The muxer writes the mapped streams' tracks in output order; a cover picture goes into the
    // metadata and takes no track.
    auto mappings = report.mappings;
    std::stable_sort(mappings.begin(), mappings.end(), [](const auto& a, const auto& b) {
        return outputNumber(a.output) < outputNumber(b.output);
    });
    std::size_t next = 0;
    for (const auto& mapping : mappings) {
        auto* fate = fateOf(mapping.input);
        if (!fate)
            continue;
        if (fate->source->coverPicture) {
            fate->kept = result.hasCover;
            continue;
        }
        // A lost track takes no place: the result's next track is the next mapped stream's.
        if (next < result.tracks.size() && result.tracks[next].kind == fate->source->kind) {
            fate->result = &result.tracks[next];
            fate->kept = true;
            fate->convertedTo = mapping.convertedTo;
            claimed[next] = true;
            ++next;
        }
    }
    for (auto& fate : fates) {
        if (fate.kept)
            continue;
        if (fate.source->coverPicture) {
            fate.kept = result.hasCover;
            continue;
        }
        for (std::size_t i = 0; i < result.tracks.size(); ++i) {
            if (!claimed[i] && holdsUnmapped(*fate.source, result.tracks[i])) {
                fate.result = &result.tracks[i];
                fate.kept = true;
                claimed[i] = true;
                break;
            }
        }
    }
    return fates;
}

} // namespace ziduravev
