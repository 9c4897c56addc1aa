#include "TrackSelection.h"

#include "ConversionNotes.h"

#include <algorithm>

namespace ziduravev {

std::vector<std::string> firstLookArguments(std::string_view inputPath) {
    return {"-hide_banner", "-i", std::string(inputPath)};
}

namespace {

bool keeps(const InputStream& stream) {
    return !stream.coverPicture && mp4HoldsCodec(stream.kind, stream.codec);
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
    if (!streams.empty() && std::none_of(streams.begin(), streams.end(), keeps))
        return &streams.front();
    return nullptr;
}

std::vector<std::string> allTracksArguments(const MediaReport& firstLook,
                                            std::string_view inputPath,
                                            std::string_view outputPath) {
    if (firstLook.streams.empty() || blockingTrack(firstLook))
        return {};
    std::vector<std::string> arguments{"-y", "-i", std::string(inputPath)};
    bool textSubtitles = false;
    for (const auto& stream : firstLook.streams) {
        if (!keeps(stream))
            continue;
        arguments.insert(arguments.end(), {"-map", stream.index});
        textSubtitles = textSubtitles || stream.kind == StreamKind::Subtitle;
    }
    arguments.insert(arguments.end(), {"-c", "copy"});
    if (textSubtitles)
        arguments.insert(arguments.end(), {"-c:s", "mov_text"});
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
