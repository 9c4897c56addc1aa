// Who plays a result, by the platforms' published lists: one row per kind of result.
#include "Players.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

// One row: the tracks written to the result and the family words expected to play all of them, in
// the order that whoPlays reports.
struct PlayersCase {
    const char* name;
    std::vector<WrittenTrack> tracks;
    std::vector<std::string> playsOn;
};

void PrintTo(const PlayersCase& c, std::ostream* os) {
    *os << c.name;
}

// Built once by an immediately invoked lambda; every track made by the helpers below stores its
// address, and a namespace-scope object outlives them all.
const InputStream kSource = [] {
    InputStream stream;
    stream.index = "0:0";
    return stream;
}();

// The arguments fill WrittenTrack in its declared order: source, kind, codec, profile, sample
// entry and whether the record holds the parameter sets; by default profile and entry are empty
// and the sets are absent.
WrittenTrack picture(const char* codec, const char* profile = "", const char* entry = "",
                     bool parameterSets = false) {
    return {&kSource, StreamKind::Video, codec, profile, entry, parameterSets};
}

WrittenTrack sound(const char* codec) {
    return {&kSource, StreamKind::Audio, codec, "", "", false};
}

class PlayersTest : public testing::TestWithParam<PlayersCase> {};

// A family counts as playing only if its verdict lacks cannotPlay; the h264Aac row shows the fixed
// order apple, android, browsers, windows.
TEST_P(PlayersTest, NamesTheFamiliesThatPlayEveryTrack) {
    const auto& c = GetParam();
    std::vector<std::string> playsOn;
    for (const auto& verdict : whoPlays(c.tracks))
        if (!verdict.cannotPlay)
            playsOn.push_back(familyWord(verdict.family));
    EXPECT_EQ(playsOn, c.playsOn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayersTest,
    testing::Values(
        PlayersCase{"h264Aac",
                    {picture("h264", "High"), sound("aac")},
                    {"apple", "android", "browsers", "windows"}},
        PlayersCase{"hevcAsHvc1", {picture("hevc", "Main", "hvc1", true)}, {"apple", "android"}},
        // FFmpeg's own tag, or hvc1 without the parameter sets: Apple's players show nothing.
        PlayersCase{"hevcAsHev1", {picture("hevc", "Main", "hev1", true)}, {"android"}},
        PlayersCase{
            "hvc1WithoutParameterSets", {picture("hevc", "Main", "hvc1", false)}, {"android"}},
        PlayersCase{"mpeg2", {picture("mpeg2video")}, {}},
        PlayersCase{"dts", {picture("h264", "Main"), sound("dts")}, {}},
        PlayersCase{"h264Of444", {picture("h264", "High 4:4:4 Predictive")}, {}},
        PlayersCase{"alac", {sound("alac")}, {"apple", "windows"}},
        PlayersCase{"vorbisInMp4", {sound("vorbis")}, {}},
        PlayersCase{"ac3", {sound("ac3")}, {"apple", "windows"}},
        PlayersCase{"av1Opus", {picture("av1"), sound("opus")}, {"android", "browsers"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A second InputStream gives the DTS track the index 0:1, so the rendered line visibly names the
// blocking track and not kSource's 0:0; the HEVC line adds the sample entry in parentheses after
// the codec.
TEST(Players, SayWhichTrackAFamilyCannotPlay) {
    InputStream source;
    source.index = "0:1";
    WrittenTrack dts{&source, StreamKind::Audio, "dts", "", "", false};
    auto verdicts = whoPlays({picture("h264", "High"), dts});
    ASSERT_TRUE(verdicts.front().cannotPlay);
    EXPECT_EQ(render(cannotPlayLine(verdicts.front())), "苹果设备无法播放：音轨 #0:1 dts");
    WrittenTrack hev1 = picture("hevc", "Main", "hev1", true);
    EXPECT_EQ(render(cannotPlayLine(whoPlays({hev1}).front())),
              "苹果设备无法播放：视频轨 #0:0 hevc (hev1)");
}

} // namespace
