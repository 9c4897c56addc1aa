#include "TrackSelection.h"

#include "ConversionNotes.h"
#include "Mp4Codecs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace ziduravev {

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

// A container may state a rate its picture does not have (ASF's clock of 1,000 a second): a
// re-encoding writes each frame at its own time and ends the last one after its real length.
double madeUpRateReplacement(const InputStream& stream) {
    constexpr double kFarApart = 1.5;
    bool farApart = stream.averageFrameRate > 0 && stream.frameRate > 0 &&
                    (stream.frameRate > kFarApart * stream.averageFrameRate ||
                     stream.averageFrameRate > kFarApart * stream.frameRate);
    return farApart ? stream.averageFrameRate : 0;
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
    if (mp4HoldsCodec(stream.kind, stream.codec) &&
        !(choice.reencode && mp4HoldsOnlyUnofficially(stream.codec)))
        return PlannedTrack{&stream, Treatment::Copy, 0};
    if (!choice.reencode)
        return std::nullopt;
    if (stream.kind == StreamKind::Video)
        return PlannedTrack{&stream, Treatment::H264, 0, madeUpRateReplacement(stream)};
    if (stream.kind == StreamKind::Audio)
        return isLosslessAudio(stream.codec)
                   ? PlannedTrack{&stream, Treatment::Alac, 0}
                   : PlannedTrack{&stream, Treatment::Aac, aacKilobits(stream)};
    return std::nullopt; // picture subtitles, attachments, data: noted as left out
}

std::string rateText(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", rate);
    return text;
}

} // namespace

std::vector<const InputStream*> ffmpegsOwnChoice(const std::vector<InputStream>& streams) {
    // FFmpeg's scores: a picture's size or a sound's channels, far more for a stream whose
    // packets it read while looking, more for one flagged default; a cover counts 1 for MP4.
    constexpr long long kHadPackets = 100000000;
    constexpr long long kDefault = 5000000;
    auto choose = [&](StreamKind kind, auto size) -> const InputStream* {
        const InputStream* chosen = nullptr;
        long long best = 0;
        for (const auto& stream : streams) {
            long long score =
                size(stream) + kHadPackets * stream.hadPackets + kDefault * stream.defaultTrack;
            if (stream.coverPicture)
                score = 1;
            if (stream.kind == kind && score > best) {
                best = score;
                chosen = &stream;
            }
        }
        // FFmpeg takes the default flag's share back before weighing this file against others,
        // unless the file's last stream is a cover; with one file, what is left must be above 0.
        if (chosen && (kind != StreamKind::Video || !streams.back().coverPicture))
            best -= kDefault * chosen->defaultTrack;
        return best > 0 ? chosen : nullptr;
    };
    std::vector<const InputStream*> chosen;
    if (const auto* picture =
            choose(StreamKind::Video, [](const InputStream& s) { return s.pixels; }))
        chosen.push_back(picture);
    if (const auto* sound =
            choose(StreamKind::Audio, [](const InputStream& s) -> long long { return s.channels; }))
        chosen.push_back(sound);
    // MP4 names no subtitle codec of its own, so FFmpeg adds no subtitle unasked.
    return chosen;
}

std::vector<StreamMapping> ffmpegsOwnMappings(const std::vector<InputStream>& streams) {
    std::vector<StreamMapping> mappings;
    for (const auto* stream : ffmpegsOwnChoice(streams))
        mappings.push_back({stream->index, "", "0:" + std::to_string(mappings.size())});
    return mappings;
}

Mp4Writing ffmpegsOwnWriting(const std::vector<InputStream>& streams, bool indexFirst) {
    Mp4Writing writing;
    writing.indexFirst = indexFirst;
    for (const auto* chosen : ffmpegsOwnChoice(streams)) {
        writing.appleHevcTag = writing.appleHevcTag || takesAppleHevcTag(*chosen);
        writing.dolbyVisionBox = writing.dolbyVisionBox || chosen->dolbyVision;
    }
    return writing;
}

std::vector<StreamMapping> mappingsOf(const std::vector<PlannedTrack>& planned) {
    std::vector<StreamMapping> mappings;
    for (const auto& track : planned) {
        std::string to;
        switch (track.treatment) {
        case Treatment::Copy:
            break;
        case Treatment::MovText:
            to = "mov_text";
            break;
        case Treatment::H264:
            to = "h264";
            break;
        case Treatment::Alac:
            to = "alac";
            break;
        case Treatment::Aac:
            to = "aac";
            break;
        }
        mappings.push_back(
            {track.stream->index, to, "0:" + std::to_string(mappings.size()), track.frameRate});
    }
    return mappings;
}

bool takesAppleHevcTag(const InputStream& stream) {
    return stream.codec == "hevc" && stream.parameterSetsInConfiguration && !stream.dolbyVision;
}

const InputStream* blockingTrack(const MediaReport& firstLook, bool reencode) {
    const auto& streams = firstLook.streams;
    auto kept = [reencode](const InputStream& s) {
        return reencode ? (isPicture(s) || isSound(s) || keeps(s)) && !s.coverPicture
                        : keeps(s) && !s.coverPicture; // a cover alone is no conversion
    };
    for (auto* isKind : {isPicture, isSound}) {
        bool any = std::any_of(streams.begin(), streams.end(), isKind);
        bool anyKept = std::any_of(streams.begin(), streams.end(),
                                   [&](const InputStream& s) { return isKind(s) && kept(s); });
        if (any && !anyKept)
            return &*std::find_if(streams.begin(), streams.end(), isKind);
    }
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
        candidates = ffmpegsOwnChoice(firstLook.streams);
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
    bool dolbyVision = false;
    for (std::size_t output = 0; output < planned.size(); ++output) {
        const auto& track = planned[output];
        auto to = [&](std::string_view option) {
            return std::string(option) + ":" + std::to_string(output);
        };
        cover = cover || track.stream->coverPicture;
        switch (track.treatment) {
        case Treatment::Copy:
            if (takesAppleHevcTag(*track.stream))
                arguments.insert(arguments.end(), {to("-tag"), "hvc1"});
            dolbyVision = dolbyVision || track.stream->dolbyVision;
            break;
        case Treatment::MovText:
            arguments.insert(arguments.end(), {to("-c"), "mov_text"});
            break;
        case Treatment::H264:
            // 4:2:0 plays everywhere; it needs an even width and height. Every frame keeps its
            // time, in the source's own clock: none invented, none dropped.
            arguments.insert(arguments.end(),
                             {to("-c"), "libx264", to("-preset"), kH264Preset, to("-crf"),
                              kH264Quality, to("-pix_fmt"), "yuv420p", to("-filter"),
                              "scale=trunc(iw/2)*2:trunc(ih/2)*2", to("-fps_mode"), "passthrough",
                              to("-enc_time_base"), "-1"});
            if (track.frameRate > 0)
                arguments.insert(arguments.end(), {to("-r"), rateText(track.frameRate)});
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
    auto whole = writingOptions({false, dolbyVision, false}, "");
    arguments.insert(arguments.end(), whole.begin(), whole.end());
    arguments.insert(arguments.end(), {"-map_metadata", "0"});
    // Tags of any name (a phone's location, make and model) are kept the way QuickTime keeps
    // them; written that way, FFmpeg leaves out a cover, so a kept cover keeps the usual tags.
    if (auto flags = movieFlags(!cover, choice.indexFirst); !flags.empty())
        arguments.insert(arguments.end(), {"-movflags", flags});
    arguments.emplace_back(outputPath);
    return arguments;
}

} // namespace ziduravev
