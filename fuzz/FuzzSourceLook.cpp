// The look on any bytes, through FFmpeg's demuxers: what it makes of their structures is sound
// (indexes in order, sizes and counts never negative), and the plans and words made of it are
// made without fault.
#include "ConversionNotes.h"
#include "FuzzCheck.h"
#include "SourceLook.h"
#include "TrackSelection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ziduravev;
using ziduravev::fuzz::require;

// Runs the look on the fuzzed bytes with no cancel flag and with frame counting on, so the
// whole-file packet read for pictures without a stated rate is also driven by arbitrary input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto look = lookAtBytes(bytes, {nullptr, true});
    require(look.opened == look.problem.empty());
    require(look.opened || look.streams.empty());
    for (std::size_t i = 0; i < look.streams.size(); ++i) {
        const auto& stream = look.streams[i];
        // Streams are described in the context's order and named from their own index, so this
        // checks that the demuxer's stream indexes match their positions in the list.
        require(stream.index == "0:" + std::to_string(i));
        require(stream.width >= 0 && stream.height >= 0 && stream.channels >= 0);
        // Pixels are multiplied in long long, so this equality must hold even for sizes whose
        // product would overflow an int.
        require(stream.pixels == static_cast<long long>(stream.width) * stream.height);
        require(stream.kilobitsPerSecond >= 0 && stream.sampleRate >= 0);
        require(!stream.seconds || *stream.seconds >= 0);
    }
    MediaReport facts;
    facts.streams = look.streams;
    facts.duration = look.duration;
    facts.mappings = ffmpegsOwnMappings(facts.streams);
    for (bool everyTrack : {false, true})
        for (bool reencode : {false, true}) {
            // Each planned track points into facts.streams, so every pointer must land inside that
            // vector; facts must stay unchanged while the plan is in use.
            auto planned = planTracks(facts, {everyTrack, reencode});
            for (const auto& track : planned)
                require(track.stream >= facts.streams.data() &&
                        track.stream < facts.streams.data() + facts.streams.size());
            chosenTracksArguments(facts, {everyTrack, reencode}, "in", "out.mp4");
        }
    // A fixed result that is whole, lasts one second and has one video and one audio track, so the
    // notes compare only the fuzzed source against a known output.
    Mp4Contents result;
    result.whole = true;
    result.seconds = 1.0;
    result.tracks.resize(2);
    result.tracks[0].kind = StreamKind::Video;
    result.tracks[1].kind = StreamKind::Audio;
    for (const auto& note : conversionNotes(facts, result))
        require(!render(note).empty());
    return 0;
}
