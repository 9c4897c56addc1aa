#include "TrackSelection.h"

#include "ConversionNotes.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ziduravev {

std::vector<std::string> firstLookArguments(std::string_view inputPath) {
    return {"-hide_banner", "-i", std::string(inputPath)};
}

namespace {

// Visually lossless; of the presets measured in bench/ ("reencode"), the fastest, and at this
// quality no larger than the slower ones.
constexpr const char* kH264Preset = "veryfast";
constexpr const char* kH264Quality = "18";
// AAC at no less than the source's rate, 64 kb/s a channel at least, within what AAC can use.
constexpr int kAacKilobitsPerChannel = 64;
constexpr int kLargestAacKilobits = 640;

// MP4 keeps a cover in its metadata, as JPEG or PNG.
bool isKeptCover(const InputStream& stream) {
    return stream.coverPicture && (stream.codec == "mjpeg" || stream.codec == "png");
}

bool keeps(const InputStream& stream) {
    return isKeptCover(stream) ||
           (!stream.coverPicture && mp4HoldsCodec(stream.kind, stream.codec));
}

bool isPicture(const InputStream& stream) {
    return stream.kind == StreamKind::Video && !stream.coverPicture;
}

bool isSound(const InputStream& stream) {
    return stream.kind == StreamKind::Audio;
}

// The first of the largest: FFmpeg's own pick of one picture and one sound.
const InputStream* best(const std::vector<InputStream>& streams, bool (*isKind)(const InputStream&),
                        long long (*size)(const InputStream&)) {
    const InputStream* chosen = nullptr;
    for (const auto& stream : streams)
        if (isKind(stream) && (!chosen || size(stream) > size(*chosen)))
            chosen = &stream;
    return chosen;
}

int aacKilobits(const InputStream& stream) {
    auto floor = kAacKilobitsPerChannel * std::max(stream.channels, 2);
    return std::min(std::max(stream.kilobitsPerSecond, floor), kLargestAacKilobits);
}

std::optional<PlannedTrack> plan(const InputStream& stream, TrackChoice choice) {
    if (stream.coverPicture)
        return isKeptCover(stream) && choice.everyTrack
                   ? std::optional(PlannedTrack{&stream, Treatment::Copy, 0})
                   : std::nullopt;
    if (stream.kind == StreamKind::Subtitle && isTextSubtitle(stream.codec))
        return PlannedTrack{&stream, Treatment::MovText, 0};
    if (mp4HoldsCodec(stream.kind, stream.codec))
        return PlannedTrack{&stream, Treatment::Copy, 0};
    if (!choice.reencode)
        return std::nullopt;
    if (stream.kind == StreamKind::Video)
        return PlannedTrack{&stream, Treatment::H264, 0};
    if (stream.kind == StreamKind::Audio)
        return isLosslessAudio(stream.codec)
                   ? PlannedTrack{&stream, Treatment::Alac, 0}
                   : PlannedTrack{&stream, Treatment::Aac, aacKilobits(stream)};
    return std::nullopt; // picture subtitles, attachments, data: noted as left out
}

} // namespace

bool isLosslessAudio(std::string_view codec) {
    constexpr std::array<std::string_view, 9> kLossless{"flac", "truehd",  "mlp",  "wavpack", "tta",
                                                        "ape",  "shorten", "ralf", "alac"};
    return codec.starts_with("pcm_") ||
           std::find(kLossless.begin(), kLossless.end(), codec) != kLossless.end();
}

const InputStream* blockingTrack(const MediaReport& firstLook, bool reencode) {
    const auto& streams = firstLook.streams;
    auto kept = [reencode](const InputStream& s) {
        return reencode ? (isPicture(s) || isSound(s) || keeps(s)) && !s.coverPicture
                        : keeps(s) && !s.coverPicture; // a cover alone is no conversion
    };
    bool anyPicture = std::any_of(streams.begin(), streams.end(), isPicture);
    bool pictureKept = std::any_of(streams.begin(), streams.end(),
                                   [&](const InputStream& s) { return isPicture(s) && kept(s); });
    if (anyPicture && !pictureKept)
        return &*std::find_if(streams.begin(), streams.end(), isPicture);
    if (!streams.empty() && std::none_of(streams.begin(), streams.end(), kept))
        return &streams.front();
    return nullptr;
}

std::vector<PlannedTrack> planTracks(const MediaReport& firstLook, TrackChoice choice) {
    if (firstLook.streams.empty() || blockingTrack(firstLook, choice.reencode))
        return {};
    std::vector<const InputStream*> candidates;
    if (choice.everyTrack) {
        for (const auto& stream : firstLook.streams)
            candidates.push_back(&stream);
    } else {
        for (const auto* chosen :
             {best(firstLook.streams, isPicture, [](const InputStream& s) { return s.pixels; }),
              best(firstLook.streams, isSound,
                   [](const InputStream& s) -> long long { return s.channels; })})
            if (chosen)
                candidates.push_back(chosen);
    }
    std::vector<PlannedTrack> planned;
    for (const auto* stream : candidates)
        if (auto track = plan(*stream, choice))
            planned.push_back(*track);
    return planned;
}

std::vector<std::string> chosenTracksArguments(const MediaReport& firstLook, TrackChoice choice,
                                               std::string_view inputPath,
                                               std::string_view outputPath) {
    auto planned = planTracks(firstLook, choice);
    if (planned.empty())
        return {};
    std::vector<std::string> arguments{"-y", "-i", std::string(inputPath)};
    for (const auto& track : planned)
        arguments.insert(arguments.end(), {"-map", track.stream->index});
    arguments.insert(arguments.end(), {"-c", "copy"});
    bool cover = false;
    for (std::size_t output = 0; output < planned.size(); ++output) {
        const auto& track = planned[output];
        auto to = [&](std::string_view option) {
            return std::string(option) + ":" + std::to_string(output);
        };
        cover = cover || track.stream->coverPicture;
        switch (track.treatment) {
        case Treatment::Copy:
            break;
        case Treatment::MovText:
            arguments.insert(arguments.end(), {to("-c"), "mov_text"});
            break;
        case Treatment::H264:
            // 4:2:0 plays everywhere; it needs an even width and height.
            arguments.insert(arguments.end(), {to("-c"), "libx264", to("-preset"), kH264Preset,
                                               to("-crf"), kH264Quality, to("-pix_fmt"), "yuv420p",
                                               to("-filter"), "scale=trunc(iw/2)*2:trunc(ih/2)*2"});
            break;
        case Treatment::Alac:
            arguments.insert(arguments.end(), {to("-c"), "alac"});
            break;
        case Treatment::Aac:
            arguments.insert(arguments.end(),
                             {to("-c"), "aac", to("-b"), std::to_string(track.aacKilobits) + "k"});
            break;
        }
    }
    arguments.insert(arguments.end(), {"-map_metadata", "0"});
    // Tags of any name (a phone's location, make and model) are kept the way QuickTime keeps
    // them; written that way, FFmpeg leaves out a cover, so a kept cover keeps the usual tags.
    if (!cover)
        arguments.insert(arguments.end(), {"-movflags", "+use_metadata_tags"});
    arguments.emplace_back(outputPath);
    return arguments;
}

std::string windowsCommandLine(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments) {
        bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        text += quoted ? " \"" + argument + "\"" : " " + argument;
    }
    return text;
}

} // namespace ziduravev
