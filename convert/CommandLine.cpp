/*
 * Builds the converter's request, copying the streams into an MP4 beside the source, in two forms
 * from one set of options. converterArguments yields an argument vector; converterCommandLine
 * yields Windows command-line text with both paths in quotes. Both share the input options and
 * optionsBeforeOutput, which appends the copies, writingOptions, the metadata mapping and the
 * movie flags in that order. outputPathFor names the output; windowsCommandLine quotes any other
 * argument vector.
 */
#include "CommandLine.h"

#include "Text.h"

#include <array>

namespace ziduravev {
namespace {

// The one definition of the converter's options, shared by both command-line forms.
constexpr std::array<std::string_view, 2> kOptionsBeforeInput{"-y", "-i"};
// Beyond the two copies: the source's metadata, the recording date among it, which FFmpeg
// would otherwise drop, with tags of any name kept the way QuickTime keeps them.
constexpr std::array<std::string_view, 4> kCopies{"-vcodec", "copy", "-acodec", "copy"};
constexpr std::array<std::string_view, 2> kMetadata{"-map_metadata", "0"};

std::vector<std::string> optionsBeforeOutput(const Mp4Writing& writing) {
    // The order is fixed: copies, then the tag and strictness options, then the metadata mapping,
    // then -movflags. Metadata tags are always requested, so the flags always start with
    // "+use_metadata_tags".
    std::vector<std::string> options(kCopies.begin(), kCopies.end());
    auto more = writingOptions(writing, "-tag:v");
    options.insert(options.end(), more.begin(), more.end());
    options.insert(options.end(), kMetadata.begin(), kMetadata.end());
    options.insert(options.end(), {"-movflags", movieFlags(true, writing.indexFirst)});
    return options;
}

} // namespace

std::string outputPathFor(std::string_view sourcePath, std::string_view targetFormat,
                          PathStyle style) {
    // For example, "/films/a.mkv" with "mp4" gives "/films/a.mp4".
    return concatTexts(
        {directoryOf(sourcePath, style), fileNameOf(sourcePath, false, style), ".", targetFormat});
}

std::vector<std::string> writingOptions(const Mp4Writing& writing, std::string_view tagOption) {
    std::vector<std::string> options;
    // The caller names the tag option, so "-tag:v" here applies only to the picture.
    if (writing.appleHevcTag)
        options.insert(options.end(), {std::string(tagOption), "hvc1"});
    if (writing.dolbyVisionBox)
        options.insert(options.end(), {"-strict", "unofficial"});
    return options;
}

std::string movieFlags(bool metadataTags, bool indexFirst) {
    // (true, true) gives "+use_metadata_tags+faststart"; (false, false) gives an empty string.
    return std::string(metadataTags ? "+use_metadata_tags" : "") + (indexFirst ? "+faststart" : "");
}

std::string converterCommandLine(std::string_view inputPath, std::string_view outputPath,
                                 const Mp4Writing& writing) {
    std::string text;
    for (auto option : kOptionsBeforeInput)
        text.append(" ").append(option);
    // Each piece is preceded by a space, so the text starts with one, and the paths are wrapped in
    // double quotes without any escaping.
    text.append(" \"").append(inputPath).append("\"");
    for (const auto& option : optionsBeforeOutput(writing))
        text.append(" ").append(option);
    return text.append(" \"").append(outputPath).append("\"");
}

std::vector<std::string> converterArguments(std::string_view inputPath, std::string_view outputPath,
                                            const Mp4Writing& writing) {
    std::vector<std::string> arguments(kOptionsBeforeInput.begin(), kOptionsBeforeInput.end());
    arguments.emplace_back(inputPath);
    auto options = optionsBeforeOutput(writing);
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.emplace_back(outputPath);
    return arguments;
}

std::string windowsCommandLine(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments) {
        // Quoted when empty or holding a space or tab: "" becomes ` ""` and "a b" becomes ` "a
        // b"`. Nothing inside an argument is escaped.
        bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        text += quoted ? " \"" + argument + "\"" : " " + argument;
    }
    return text;
}

} // namespace ziduravev
