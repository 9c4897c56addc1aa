// Keeping every track and re-encoding: which tracks are mapped and how, and when no conversion
// can be made.
#include "TrackSelection.h"

#include "ConvertTestSupport.h"

#include <gtest/gtest.h>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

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
        chosenTracksArguments(look, {.everyTrack = true}, "in.mkv", "out.mp4"),
        (std::vector<std::string>{
            "-y",   "-i",   "in.mkv",   "-map", "0:0",      "-map",          "0:1", "-map",
            "0:3",  "-map", "0:5",      "-map", "0:7",      "-map",          "0:8", "-c",
            "copy", "-c:2", "mov_text", "-c:5", "mov_text", "-map_metadata", "0",   "out.mp4"}));
}

// HEVC whose record holds its parameter sets is tagged for Apple's players; Dolby Vision keeps
// its tag and gets its configuration box; the index goes first when asked, also with a cover.
TEST(AllTracks, TagsHevcForAppleKeepsDolbyVisionAndPutsTheIndexFirst) {
    auto hevc = track("0:0", StreamKind::Video, "hevc");
    hevc.parameterSetsInConfiguration = true;
    auto dolby = hevc;
    dolby.index = "0:1";
    dolby.dolbyVision = true;
    MediaReport look;
    look.streams = {hevc, dolby, track("0:2", StreamKind::Video, "mjpeg", true)};
    EXPECT_EQ(chosenTracksArguments(look, {.everyTrack = true, .indexFirst = true}, "in", "out"),
              (std::vector<std::string>{"-y",   "-i",        "in",         "-map",
                                        "0:0",  "-map",      "0:1",        "-map",
                                        "0:2",  "-c",        "copy",       "-tag:0",
                                        "hvc1", "-strict",   "unofficial", "-map_metadata",
                                        "0",    "-movflags", "+faststart", "out"}));
    look.streams = {track("0:0", StreamKind::Video, "hevc")}; // the sets only in the stream
    EXPECT_EQ(
        chosenTracksArguments(look, {.everyTrack = true}, "in", "out"),
        (std::vector<std::string>{"-y", "-i", "in", "-map", "0:0", "-c", "copy", "-map_metadata",
                                  "0", "-movflags", "+use_metadata_tags", "out"}));
}

TEST(AllTracks, WithoutSubtitlesNoSubtitleCodecIsNamed) {
    MediaReport look;
    look.streams = {track("0:0", StreamKind::Video, "hevc"),
                    track("0:1", StreamKind::Audio, "ac3")};
    EXPECT_EQ(chosenTracksArguments(look, {.everyTrack = true}, "in.mkv", "out.mp4"),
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
    EXPECT_TRUE(chosenTracksArguments(look, {.everyTrack = true}, "in", "out").empty());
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
        BlockedCase{"audioMp4CannotHold", {track("0:0", StreamKind::Audio, "wmav2")}, "0:0"},
        // A camera's H.264 and PCM: a result without its sound is no conversion either.
        BlockedCase{
            "soundMp4CannotHold",
            {track("0:0", StreamKind::Video, "h264"), track("0:1", StreamKind::Audio, "pcm_s16le")},
            "0:1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Re-encoding: each codec group once. What MP4 holds is copied; a picture becomes H.264, lossless
// sound ALAC, other sound AAC at no less than its rate; subtitles as without re-encoding.
TEST(Reencode, CopiesWhatMp4HoldsAndEncodesTheRest) {
    // A picture anew as output track 0: H.264 4:2:0 of an even size, each frame at its own time.
    const std::vector<std::string> kH264At0{"-c:0",
                                            "libx264",
                                            "-preset:0",
                                            "veryfast",
                                            "-crf:0",
                                            "18",
                                            "-pix_fmt:0",
                                            "yuv420p",
                                            "-filter:0",
                                            "scale=trunc(iw/2)*2:trunc(ih/2)*2",
                                            "-fps_mode:0",
                                            "passthrough",
                                            "-enc_time_base:0",
                                            "-1"};
    auto joined = [](std::vector<std::string> first, const std::vector<std::string>& second,
                     const std::vector<std::string>& third) {
        first.insert(first.end(), second.begin(), second.end());
        first.insert(first.end(), third.begin(), third.end());
        return first;
    };
    struct Case {
        const char* name;
        std::vector<InputStream> streams;
        TrackChoice choice;
        std::vector<std::string> middle; // between "-i in" and "-map_metadata"
    };
    const Case kCases[] = {
        {"vp8 vorbis: both anew, vorbis as aac",
         {track("0:0", StreamKind::Video, "vp8"), track("0:1", StreamKind::Audio, "vorbis")},
         {.reencode = true},
         joined({"-map", "0:0", "-map", "0:1", "-c", "copy"}, kH264At0,
                {"-c:1", "aac", "-b:1", "128k"})},
        {"a container's made-up rate: the picture's own, frames over length",
         {rated(track("0:0", StreamKind::Video, "wmv2"), 1000, 1)},
         {.reencode = true},
         joined({"-map", "0:0", "-c", "copy"}, kH264At0, {"-r:0", "1"})},
        // MP4 holds Vorbis only by FFmpeg's own code, which almost nothing plays.
        {"h264 vorbis: the sound as aac",
         {track("0:0", StreamKind::Video, "h264"), track("0:1", StreamKind::Audio, "vorbis")},
         {.reencode = true},
         {"-map", "0:0", "-map", "0:1", "-c", "copy", "-c:1", "aac", "-b:1", "128k"}},
        {"h264 flac: the sound alone, losslessly",
         {track("0:0", StreamKind::Video, "h264"), track("0:1", StreamKind::Audio, "flac")},
         {.reencode = true},
         {"-map", "0:0", "-map", "0:1", "-c", "copy", "-c:1", "alac"}},
        {"pcm and truehd are lossless too",
         {track("0:0", StreamKind::Audio, "pcm_s24le"), track("0:1", StreamKind::Audio, "truehd")},
         {.everyTrack = true, .reencode = true},
         {"-map", "0:0", "-map", "0:1", "-c", "copy", "-c:0", "alac", "-c:1", "alac"}},
        {"wmav2 at its own rate, 64 kb/s a channel at least",
         {sized(track("0:0", StreamKind::Audio, "wmav2"), 0, 2, 192),
          sized(track("0:1", StreamKind::Audio, "amr_nb"), 0, 1, 12),
          sized(track("0:2", StreamKind::Audio, "cook"), 0, 6, 0)},
         {.everyTrack = true, .reencode = true},
         {"-map", "0:0",  "-map", "0:1", "-map", "0:2",  "-c",   "copy", "-c:0", "aac",
          "-b:0", "192k", "-c:1", "aac", "-b:1", "128k", "-c:2", "aac",  "-b:2", "384k"}},
        // 640 kb/s is as far as AAC goes: a source at it keeps it; one above it, or whose floor
        // of 64 a channel reaches or passes it (10 and 12 channels), is held to it; one just
        // below its floor is raised to the floor.
        {"aac's ceiling of 640 kb/s and the floor of 64 a channel",
         {sized(track("0:0", StreamKind::Audio, "wmav2"), 0, 2, 640),
          sized(track("0:1", StreamKind::Audio, "wmav2"), 0, 2, 641),
          sized(track("0:2", StreamKind::Audio, "cook"), 0, 12, 0),
          sized(track("0:3", StreamKind::Audio, "cook"), 0, 10, 639),
          sized(track("0:4", StreamKind::Audio, "wmav2"), 0, 6, 383)},
         {.everyTrack = true, .reencode = true},
         {"-map", "0:0",  "-map", "0:1",  "-map", "0:2",  "-map", "0:3",  "-map", "0:4",  "-c",
          "copy", "-c:0", "aac",  "-b:0", "640k", "-c:1", "aac",  "-b:1", "640k", "-c:2", "aac",
          "-b:2", "640k", "-c:3", "aac",  "-b:3", "640k", "-c:4", "aac",  "-b:4", "384k"}},
        {"picture subtitles mp4 cannot hold stay out, text becomes mp4 text",
         {track("0:0", StreamKind::Video, "h264"),
          track("0:1", StreamKind::Subtitle, "hdmv_pgs_subtitle"),
          track("0:2", StreamKind::Subtitle, "subrip")},
         {.everyTrack = true, .reencode = true},
         {"-map", "0:0", "-map", "0:2", "-c", "copy", "-c:1", "mov_text"}},
        {"one picture and one sound, the largest as ffmpeg picks them",
         {sized(track("0:0", StreamKind::Video, "h264"), 320 * 240, 0),
          sized(track("0:1", StreamKind::Video, "h264"), 1920 * 1080, 0),
          sized(track("0:2", StreamKind::Audio, "ac3"), 0, 2),
          sized(track("0:3", StreamKind::Audio, "truehd"), 0, 8)},
         {.reencode = true},
         {"-map", "0:1", "-map", "0:3", "-c", "copy", "-c:1", "alac"}},
        // FFmpeg's score weighs the default flag above any number of channels.
        {"the sound flagged default before the one with more channels",
         {sized(track("0:0", StreamKind::Video, "h264"), 320 * 240, 0),
          flaggedDefault(sized(track("0:1", StreamKind::Audio, "aac"), 0, 2)),
          sized(track("0:2", StreamKind::Audio, "ac3"), 0, 6)},
         {.reencode = true},
         {"-map", "0:0", "-map", "0:1", "-c", "copy"}},
        {"no subtitle unasked: FFmpeg adds none to MP4",
         {sized(track("0:0", StreamKind::Video, "h264"), 320 * 240, 0),
          track("0:1", StreamKind::Subtitle, "subrip")},
         {.reencode = true},
         {"-map", "0:0", "-c", "copy"}},
        // FFmpeg keeps the first of equals: only a larger one displaces it. The second of each
        // pair would be re-encoded, so taking it shows in the command line too.
        {"equally large pictures and sounds: the first of each",
         {sized(track("0:0", StreamKind::Video, "h264"), 1280 * 720, 0),
          sized(track("0:1", StreamKind::Video, "vp8"), 1280 * 720, 0),
          sized(track("0:2", StreamKind::Audio, "aac"), 0, 2),
          sized(track("0:3", StreamKind::Audio, "flac"), 0, 2)},
         {.reencode = true},
         {"-map", "0:0", "-map", "0:2", "-c", "copy"}},
    };
    for (const auto& c : kCases) {
        MediaReport look;
        look.streams = c.streams;
        EXPECT_EQ(blockingTrack(look, true), nullptr) << c.name;
        std::vector<std::string> expected{"-y", "-i", "in"};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.insert(expected.end(),
                        {"-map_metadata", "0", "-movflags", "+use_metadata_tags", "out.mp4"});
        EXPECT_EQ(chosenTracksArguments(look, c.choice, "in", "out.mp4"), expected) << c.name;
    }
}

TEST(Reencode, OnlyAFileWithNothingToKeepIsBlocked) {
    MediaReport look;
    look.streams = {track("0:0", StreamKind::Attachment, "ttf"),
                    track("0:1", StreamKind::Subtitle, "dvb_subtitle")};
    ASSERT_NE(blockingTrack(look, true), nullptr);
    EXPECT_EQ(blockingTrack(look, true)->index, "0:0");
    EXPECT_TRUE(planTracks(look, {.reencode = true}).empty());
    MediaReport vp8;
    vp8.streams = {track("0:0", StreamKind::Video, "vp8")};
    EXPECT_NE(blockingTrack(vp8, false), nullptr);
    EXPECT_EQ(blockingTrack(vp8, true), nullptr);
}

} // namespace
