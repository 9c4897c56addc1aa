// Keeping every track: which tracks are mapped, and when no conversion can be made.
#include "TrackSelection.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

InputStream track(const char* index, StreamKind kind, const char* codec, bool cover = false) {
    return {index, kind, codec, "", "", cover, "", ""};
}

// Text subtitles become MP4 text, picture subtitles MP4 holds (DVD) and a JPEG or PNG cover are
// copied; the cover keeps the usual metadata tags, which are the only ones that carry it.
TEST(AllTracks, MapsEveryTrackMp4HoldsAndMakesTextSubtitlesMp4Text) {
    MediaReport look;
    look.streams = {track("0:0", StreamKind::Video, "h264"),
                    track("0:1", StreamKind::Audio, "aac"),
                    track("0:2", StreamKind::Audio, "pcm_s16le"),
                    track("0:3", StreamKind::Subtitle, "subrip"),
                    track("0:4", StreamKind::Subtitle, "hdmv_pgs_subtitle"),
                    track("0:5", StreamKind::Video, "mjpeg", true),
                    track("0:6", StreamKind::Attachment, "ttf"),
                    track("0:7", StreamKind::Subtitle, "dvd_subtitle"),
                    track("0:8", StreamKind::Subtitle, "ass"),
                    track("0:9", StreamKind::Video, "bmp", true)};
    EXPECT_EQ(blockingTrack(look), nullptr);
    EXPECT_EQ(
        allTracksArguments(look, "in.mkv", "out.mp4"),
        (std::vector<std::string>{
            "-y",   "-i",   "in.mkv",   "-map", "0:0",      "-map",          "0:1", "-map",
            "0:3",  "-map", "0:5",      "-map", "0:7",      "-map",          "0:8", "-c",
            "copy", "-c:2", "mov_text", "-c:5", "mov_text", "-map_metadata", "0",   "out.mp4"}));
}

TEST(AllTracks, WithoutSubtitlesNoSubtitleCodecIsNamed) {
    MediaReport look;
    look.streams = {track("0:0", StreamKind::Video, "hevc"),
                    track("0:1", StreamKind::Audio, "ac3")};
    EXPECT_EQ(allTracksArguments(look, "in.mkv", "out.mp4"),
              (std::vector<std::string>{"-y", "-i", "in.mkv", "-map", "0:0", "-map", "0:1", "-c",
                                        "copy", "-map_metadata", "0", "-movflags",
                                        "+use_metadata_tags", "out.mp4"}));
}

struct BlockedCase {
    const char* name;
    std::vector<InputStream> streams;
    std::string blocking; // the index of the track that blocks it
};

void PrintTo(const BlockedCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockedTest : public testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedTest, NamesTheTrackThatKeepsTheConversionFromBeingMade) {
    MediaReport look;
    look.streams = GetParam().streams;
    const auto* blocking = blockingTrack(look);
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(blocking->index, GetParam().blocking);
    EXPECT_TRUE(allTracksArguments(look, "in", "out").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedTest,
    testing::Values(
        // The audio alone would convert, but a video without its picture is no conversion.
        BlockedCase{
            "videoMp4CannotHold",
            {track("0:0", StreamKind::Video, "vp8"), track("0:1", StreamKind::Audio, "vorbis")},
            "0:0"},
        BlockedCase{"onlyACover",
                    {track("0:0", StreamKind::Audio, "pcm_s16le"),
                     track("0:1", StreamKind::Video, "png", true)},
                    "0:0"},
        BlockedCase{"audioMp4CannotHold", {track("0:0", StreamKind::Audio, "wmav2")}, "0:0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsCommandLine, QuotesWhatHoldsASpace) {
    EXPECT_EQ(windowsCommandLine(
                  {"-y", "-i", "D:\\my films\\a.mkv", "-map", "0:1", "", "D:\\out\\a.mp4"}),
              " -y -i \"D:\\my films\\a.mkv\" -map 0:1 \"\" D:\\out\\a.mp4");
}

} // namespace
