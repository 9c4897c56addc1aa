/*
 * Table-driven tests check how fileNameOf, extensionOf, directoryOf and outputPathFor split one
 * path under Windows or POSIX separator rules, and pin the exact text that the converter is given.
 * Each PathCase row holds a path and its four expected pieces, and the single parameterised test
 * checks all four for every row. The remaining tests compare converterArguments (one vector
 * element per argument) with converterCommandLine (one quoted string) and windowsCommandLine. They
 * also show how the Mp4Writing flags add the HEVC tag, the strict option and faststart at fixed
 * places in the list.
 */
#include "PathRules.h"

#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

// One table row: style chooses which characters count as separators, so the same text can split
// differently (see the posixBackslashIsAName row); name also becomes the generated test's name.
struct PathCase {
    const char* name;
    PathStyle style;
    std::string path;
    std::string fileName;  // fileNameOf(path, false)
    std::string extension; // extensionOf(path)
    std::string directory; // directoryOf(path)
    std::string output;    // outputPathFor(path, "mp4")
};

// gtest finds this overload by argument-dependent lookup and prints only the row's name when a
// case fails, instead of dumping the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

// Short aliases keep each table row on one or two lines.
constexpr auto W = PathStyle::Windows;
constexpr auto P = PathStyle::Posix;

class PathRulesTest : public testing::TestWithParam<PathCase> {};

// The output field is described as outputPathFor(path, "mp4"), but the call passes kTargetFormat,
// so these rows hold only while kTargetFormat yields a ".mp4" ending, as every expected output
// has.
TEST_P(PathRulesTest, SplitsThePathLikeTheShell) {
    const auto& c = GetParam();
    EXPECT_EQ(fileNameOf(c.path, false, c.style), c.fileName);
    EXPECT_EQ(extensionOf(c.path, c.style), c.extension);
    EXPECT_EQ(directoryOf(c.path, c.style), c.directory);
    EXPECT_EQ(outputPathFor(c.path, kTargetFormat, c.style), c.output);
}

// Worked rows: "D:\films.2020" has no trailing separator, so its last part splits like a file into
// "films" and ".2020"; a space after the dot ("clip.a v") or at the end ("clip.avi ") means no
// extension; a bare trailing dot is itself the extension "."; "D:clip.avi" keeps "D:" as its
// directory; ".MP4" is still replaced by lower-case ".mp4"; POSIX "/v/.avi" gives an empty name
// with ".avi" as the extension. The final lambda names each test after its row, so the names must
// be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathRulesTest,
    testing::Values(
        PathCase{"windowsPlain", W, "D:\\films\\clip.avi", "clip", ".avi", "D:\\films\\",
                 "D:\\films\\clip.mp4"},
        PathCase{"windowsSeveralDots", W, "D:\\x\\a.b.avi", "a.b", ".avi", "D:\\x\\",
                 "D:\\x\\a.b.mp4"},
        PathCase{"windowsNoExtension", W, "D:\\films\\clip", "clip", "", "D:\\films\\",
                 "D:\\films\\clip.mp4"},
        PathCase{"windowsDotInDirectory", W, "D:\\films.old\\clip", "clip", "", "D:\\films.old\\",
                 "D:\\films.old\\clip.mp4"},
        PathCase{"windowsFolderWithDot", W, "D:\\films.2020", "films", ".2020", "D:\\",
                 "D:\\films.mp4"},
        PathCase{"windowsSpaceInName", W, "D:\\films\\my clip.avi", "my clip", ".avi",
                 "D:\\films\\", "D:\\films\\my clip.mp4"},
        PathCase{"windowsSpaceAfterDot", W, "D:\\films\\clip.a v", "clip.a v", "", "D:\\films\\",
                 "D:\\films\\clip.a v.mp4"},
        PathCase{"windowsTrailingDot", W, "D:\\films\\clip.", "clip", ".", "D:\\films\\",
                 "D:\\films\\clip.mp4"},
        PathCase{"windowsTrailingSpace", W, "D:\\films\\clip.avi ", "clip.avi ", "", "D:\\films\\",
                 "D:\\films\\clip.avi .mp4"},
        PathCase{"windowsTrailingSeparator", W, "D:\\films\\", "", "", "D:\\films\\",
                 "D:\\films\\.mp4"},
        PathCase{"windowsForwardSlashes", W, "D:/films/clip.avi", "clip", ".avi", "D:/films/",
                 "D:/films/clip.mp4"},
        PathCase{"windowsDriveRelative", W, "D:clip.avi", "clip", ".avi", "D:", "D:clip.mp4"},
        PathCase{"windowsUpperCaseMp4", W, "D:\\x\\clip.MP4", "clip", ".MP4", "D:\\x\\",
                 "D:\\x\\clip.mp4"},
        PathCase{"windowsSameAsSource", W, "D:\\x\\clip.mp4", "clip", ".mp4", "D:\\x\\",
                 "D:\\x\\clip.mp4"},
        PathCase{"windowsNoDirectory", W, "clip.avi", "clip", ".avi", "", "clip.mp4"},
        PathCase{"windowsMultiByteExtension", W, "D:\\films\\视频.文件", "视频", ".文件",
                 "D:\\films\\", "D:\\films\\视频.mp4"},
        PathCase{"posixPlain", P, "/home/u/clip.avi", "clip", ".avi", "/home/u/",
                 "/home/u/clip.mp4"},
        PathCase{"posixBackslashIsAName", P, "D:\\films\\clip.avi", "D:\\films\\clip", ".avi", "",
                 "D:\\films\\clip.mp4"},
        PathCase{"posixColonIsAName", P, "/v/a:b.mkv", "a:b", ".mkv", "/v/", "/v/a:b.mp4"},
        PathCase{"posixDotInDirectory", P, "/v/films.old/clip", "clip", "", "/v/films.old/",
                 "/v/films.old/clip.mp4"},
        PathCase{"posixHiddenFile", P, "/v/.avi", "", ".avi", "/v/", "/v/.mp4"},
        PathCase{"posixLineBreakInName", P, "/v/a\nb.avi", "a\nb", ".avi", "/v/", "/v/a\nb.mp4"},
        PathCase{"posixTrailingSeparator", P, "/v/films/", "", "", "/v/films/", "/v/films/.mp4"}),
    [](const auto& info) { return std::string(info.param.name); });

// With true the extension stays on the name, but a trailing separator still gives an empty name;
// lastPathComponent instead returns the last non-empty part together with its separator, so
// "D:\films\" yields "films\".
TEST(FileNameOf, KeepsTheExtensionWhenAsked) {
    EXPECT_EQ(fileNameOf("D:\\films\\clip.avi", true, W), "clip.avi");
    EXPECT_EQ(fileNameOf("D:\\films\\", true, W), "");
    EXPECT_EQ(lastPathComponent("D:\\films\\", W), "films\\");
}

// The text starts with a space and puts both paths in quotes even when they hold no space, as the
// bare "o" output shows.
TEST(ConverterCommandLine, IsExactText) {
    EXPECT_EQ(converterCommandLine("D:\\films\\clip.avi", "D:\\films\\clip.mp4"),
              " -y -i \"D:\\films\\clip.avi\" -vcodec copy -acodec copy -map_metadata 0 -movflags "
              "+use_metadata_tags \"D:\\films\\clip.mp4\"");
    // Empty paths still appear as a pair of quotes, so the argument count does not change.
    EXPECT_EQ(
        converterCommandLine("", ""),
        " -y -i \"\" -vcodec copy -acodec copy -map_metadata 0 -movflags +use_metadata_tags \"\"");
    EXPECT_EQ(converterCommandLine("D:\\我的 视频\\a.avi", "o"),
              " -y -i \"D:\\我的 视频\\a.avi\" -vcodec copy -acodec copy -map_metadata 0 -movflags "
              "+use_metadata_tags \"o\"");
}

// As vector elements, shell characters such as "$(x)" and embedded quotes pass through untouched:
// nothing is quoted or escaped here.
TEST(ConverterArguments, AreTheSameRequestAsAVector) {
    const std::vector<std::string> expected{"-y",
                                            "-i",
                                            "/v/$(x) \"a\".avi",
                                            "-vcodec",
                                            "copy",
                                            "-acodec",
                                            "copy",
                                            "-map_metadata",
                                            "0",
                                            "-movflags",
                                            "+use_metadata_tags",
                                            "/v/out.mp4"};
    EXPECT_EQ(converterArguments("/v/$(x) \"a\".avi", "/v/out.mp4"), expected);
}

// Unlike converterCommandLine, only elements holding a space, or empty ones, get quotes; "0:1" and
// "D:\out\a.mp4" stay bare.
TEST(WindowsCommandLine, QuotesWhatHoldsASpace) {
    EXPECT_EQ(windowsCommandLine(
                  {"-y", "-i", "D:\\my films\\a.mkv", "-map", "0:1", "", "D:\\out\\a.mp4"}),
              " -y -i \"D:\\my films\\a.mkv\" -map 0:1 \"\" D:\\out\\a.mp4");
}

// Apple's tag for the picture, Dolby Vision's box and the index first go in both forms alike.
TEST(ConverterArguments, SayWhatTheMp4IsWrittenAs) {
    // appleHevcTag puts "-tag:v hvc1" after the two codec copies, and indexFirst appends
    // "+faststart" to the single -movflags value rather than adding a second option.
    Mp4Writing writing{.appleHevcTag = true, .dolbyVisionBox = false, .indexFirst = true};
    EXPECT_EQ(converterArguments("in", "out", writing),
              (std::vector<std::string>{"-y", "-i", "in", "-vcodec", "copy", "-acodec", "copy",
                                        "-tag:v", "hvc1", "-map_metadata", "0", "-movflags",
                                        "+use_metadata_tags+faststart", "out"}));
    // Only dolbyVisionBox is set: "-strict unofficial" goes in before -map_metadata, and the
    // defaults of the other two flags add neither the tag nor faststart.
    EXPECT_EQ(converterCommandLine("D:\\a.mkv", "D:\\a.mp4", {.dolbyVisionBox = true}),
              " -y -i \"D:\\a.mkv\" -vcodec copy -acodec copy -strict unofficial -map_metadata 0 "
              "-movflags +use_metadata_tags \"D:\\a.mp4\"");
}

} // namespace
