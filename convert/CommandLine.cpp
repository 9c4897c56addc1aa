#include "CommandLine.h"

#include "Text.h"

#include <array>

namespace ziduravev {
namespace {

// The one definition of the converter's options, shared by both command-line forms.
constexpr std::array<std::string_view, 2> kOptionsBeforeInput{"-y", "-i"};
// Beyond the two copies: the source's metadata, the recording date among it, which FFmpeg
// would otherwise drop, with tags of any name kept the way QuickTime keeps them.
constexpr std::array<std::string_view, 8> kOptionsBeforeOutput{
    "-vcodec", "copy", "-acodec", "copy", "-map_metadata", "0", "-movflags", "+use_metadata_tags"};

template <std::size_t N>
std::string joinedWithLeadingSpaces(const std::array<std::string_view, N>& words) {
    std::string result;
    for (auto word : words)
        result.append(" ").append(word);
    return result;
}

} // namespace

std::string outputPathFor(std::string_view sourcePath, std::string_view targetFormat,
                          PathStyle style) {
    return concatTexts(
        {directoryOf(sourcePath, style), fileNameOf(sourcePath, false, style), ".", targetFormat});
}

std::string converterCommandLine(std::string_view inputPath, std::string_view outputPath) {
    static const auto beforeInput =
        concatTexts({joinedWithLeadingSpaces(kOptionsBeforeInput), " \""});
    static const auto beforeOutput =
        concatTexts({"\"", joinedWithLeadingSpaces(kOptionsBeforeOutput), " \""});
    return concatTexts({beforeInput, inputPath, beforeOutput, outputPath, "\""});
}

std::vector<std::string> converterArguments(std::string_view inputPath,
                                            std::string_view outputPath) {
    std::vector<std::string> arguments(kOptionsBeforeInput.begin(), kOptionsBeforeInput.end());
    arguments.emplace_back(inputPath);
    arguments.insert(arguments.end(), kOptionsBeforeOutput.begin(), kOptionsBeforeOutput.end());
    arguments.emplace_back(outputPath);
    return arguments;
}

} // namespace ziduravev
