#include "TrackSelection.h"

#include "ConversionNotes.h"

#include <algorithm>

namespace ziduravev {

std::vector<std::string> firstLookArguments(std::string_view inputPath) {
    return {"-hide_banner", "-i", std::string(inputPath)};
}

namespace {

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

} // namespace

const InputStream* blockingTrack(const MediaReport& firstLook) {
    const auto& streams = firstLook.streams;
    bool anyPicture = std::any_of(streams.begin(), streams.end(), isPicture);
    bool pictureKept = std::any_of(streams.begin(), streams.end(),
                                   [](const InputStream& s) { return isPicture(s) && keeps(s); });
    if (anyPicture && !pictureKept)
        return &*std::find_if(streams.begin(), streams.end(), isPicture);
    // A cover alone is no conversion either.
    if (!streams.empty() && std::none_of(streams.begin(), streams.end(), [](const InputStream& s) {
            return keeps(s) && !s.coverPicture;
        }))
        return &streams.front();
    return nullptr;
}

std::vector<std::string> allTracksArguments(const MediaReport& firstLook,
                                            std::string_view inputPath,
                                            std::string_view outputPath) {
    if (firstLook.streams.empty() || blockingTrack(firstLook))
        return {};
    std::vector<std::string> arguments{"-y", "-i", std::string(inputPath)};
    std::vector<std::string> textSubtitles; // output streams that become MP4 text
    bool cover = false;
    int output = 0;
    for (const auto& stream : firstLook.streams) {
        if (!keeps(stream))
            continue;
        arguments.insert(arguments.end(), {"-map", stream.index});
        if (stream.kind == StreamKind::Subtitle && isTextSubtitle(stream.codec))
            textSubtitles.push_back(std::to_string(output));
        cover = cover || stream.coverPicture;
        ++output;
    }
    arguments.insert(arguments.end(), {"-c", "copy"});
    for (const auto& subtitle : textSubtitles)
        arguments.insert(arguments.end(), {"-c:" + subtitle, "mov_text"});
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
