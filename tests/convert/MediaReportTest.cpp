// The media report and the words made of it, over FFmpeg's output recorded from real runs
// (FFmpeg 5.1) and in the forms later versions print (6.1: "[out#0/mp4 @ ...]", "KiB",
// stream ids in brackets, "Non-monotonic DTS").
#include "MediaReport.h"

#include "ConversionNotes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

using namespace ziduravev;

namespace {

std::string recorded(const std::string& name) {
    std::ifstream file(std::string(ZIDURAVEV_FFMPEG_OUTPUT) + "/" + name + ".txt",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

ResultTrack held(StreamKind kind, const char* codec, const char* language = "und") {
    ResultTrack track;
    track.kind = kind;
    track.codec = codec;
    track.language = language;
    track.chapters = std::string_view(codec) == "bin_data";
    track.timecode = std::string_view(codec) == "tmcd";
    return track;
}

Mp4Contents resultHolding(std::vector<ResultTrack> tracks, std::optional<double> seconds = {}) {
    Mp4Contents result;
    result.whole = true;
    result.tracks = std::move(tracks);
    result.seconds = seconds;
    return result;
}

// The notes as a user under a Chinese locale reads them.
std::vector<std::string> notesOf(const MediaReport& report, const Mp4Contents& result) {
    std::vector<std::string> lines;
    for (const auto& note : conversionNotes(report, result))
        lines.push_back(render(note));
    return lines;
}

struct StreamRow {
    std::string index;
    StreamKind kind;
    std::string codec;
    std::string language;
    std::string title;
};

void expectStreams(const MediaReport& report, const std::vector<StreamRow>& expected) {
    ASSERT_EQ(report.streams.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].index);
        EXPECT_EQ(report.streams[i].index, expected[i].index);
        EXPECT_EQ(report.streams[i].kind, expected[i].kind);
        EXPECT_EQ(report.streams[i].codec, expected[i].codec);
        EXPECT_EQ(report.streams[i].language, expected[i].language);
        EXPECT_EQ(report.streams[i].title, expected[i].title);
    }
}

TEST(MediaReport, ListsEveryStreamAndWhatWasCopied) {
    auto report = readMediaReport(recorded("5.1-multi"));
    expectStreams(report, {{"0:0", StreamKind::Video, "h264", "", ""},
                           {"0:1", StreamKind::Audio, "aac", "eng", ""},
                           {"0:2", StreamKind::Audio, "ac3", "ger", "Kommentar"},
                           {"0:3", StreamKind::Subtitle, "subrip", "chi", ""},
                           {"0:4", StreamKind::Subtitle, "ass", "", "Songs & signs"},
                           {"0:5", StreamKind::Attachment, "ttf", "", "DejaVuSans-Bold.ttf"}});
    EXPECT_TRUE(report.hasChapters);
    ASSERT_EQ(report.mappings.size(), 2u);
    EXPECT_EQ(report.mappings[0].input, "0:0");
    EXPECT_EQ(report.mappings[1].input, "0:1");
    EXPECT_EQ(report.mappings[1].output, "0:1");
    EXPECT_TRUE(report.mappings[1].convertedTo.empty());
    EXPECT_TRUE(report.notableLines.empty()); // no banner, no progress, no stream lists
    ASSERT_TRUE(report.duration);
    EXPECT_DOUBLE_EQ(*report.duration, 2.04);

    auto result = resultHolding({held(StreamKind::Video, "h264"), held(StreamKind::Audio, "aac"),
                                 held(StreamKind::Data, "bin_data")},
                                2.04);
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{
                  "未复制：音轨 #0:2 ac3 ger “Kommentar”", "未复制：字幕轨 #0:3 subrip chi",
                  "未复制：字幕轨 #0:4 ass “Songs & signs”",
                  "未复制（MP4 不支持）：附件 #0:5 application/x-truetype-font "
                  "“DejaVuSans-Bold.ttf”"}));
}

TEST(MediaReport, ReadsStreamIdsInBracketsAndLaterVersionsWarnings) {
    auto report = readMediaReport(recorded("6.1-mp4-twice"));
    expectStreams(report, {{"0:0", StreamKind::Video, "h264", "und", ""},
                           {"0:1", StreamKind::Audio, "aac", "eng", ""},
                           {"0:2", StreamKind::Data, "none", "eng", ""}});
    EXPECT_EQ(report.streams[2].tag, "tmcd");
    EXPECT_FALSE(report.hasChapters);
    EXPECT_EQ(report.timestampWarnings, 2);
    // The muxer writes the timecode track itself.
    auto result = resultHolding({held(StreamKind::Video, "h264"), held(StreamKind::Audio, "aac"),
                                 held(StreamKind::Data, "tmcd")});
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{"时间戳不递增 2 处，结果可能播放不正常"}));
}

TEST(MediaReport, CountsDamagedInputOnceEach) {
    auto report = readMediaReport(recorded("5.1-twice"));
    EXPECT_EQ(report.streams.size(), 2u);
    EXPECT_EQ(report.timestampWarnings, 2); // "out of order" while probing, one while writing
    EXPECT_EQ(report.damageWarnings, 4);
    auto result = resultHolding({held(StreamKind::Video, "h264"), held(StreamKind::Audio, "aac")});
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{"时间戳不递增 2 处，结果可能播放不正常",
                                        "输入数据损坏 4 处，结果可能缺帧或花屏"}));
}

TEST(MediaReport, KnowsAConverterThatEndedOnASignal) {
    EXPECT_FALSE(readMediaReport(recorded("5.1-multi")).endedBySignal);
    EXPECT_TRUE(readMediaReport(recorded("5.1-multi") + "Exiting normally, received signal 2.\n")
                    .endedBySignal);
}

TEST(MediaReport, ReadsTheSameInAnyPieces) {
    auto output = recorded("5.1-multi");
    MediaReportReader reader;
    for (std::size_t at = 0; at < output.size(); at += 7)
        reader.feed(std::string_view(output).substr(at, 7));
    auto pieces = reader.report();
    auto whole = readMediaReport(output);
    auto result = resultHolding({});
    EXPECT_EQ(notesOf(pieces, result), notesOf(whole, result));
    EXPECT_EQ(pieces.streams.size(), whole.streams.size());
}

TEST(MediaReport, KeepsOnlyTheLastNotableLinesAndCutsLongOnes) {
    std::string output;
    for (int i = 0; i < 100; ++i)
        output.append("[mp4 @ 0x1] warning ").append(std::to_string(i)).append("\n");
    output += std::string(5000, 'x') + "\n";
    std::string wide;
    for (int i = 0; i < 500; ++i)
        wide += "视";
    output.append("a").append(wide).append("\n"); // 400 bytes would end inside a character
    auto report = readMediaReport(output);
    ASSERT_EQ(report.notableLines.size(), 12u);
    EXPECT_EQ(report.notableLines.front(), "[mp4 @ 0x1] warning 90");
    EXPECT_EQ(report.notableLines[10].size(), 400u);
    EXPECT_EQ(report.notableLines[11], std::string("a").append(wide, 0, 3 * 133));
}

struct FailureCase {
    const char* name;
    std::string output;
    bool sourceIsEmpty;
    std::string brief;
    std::string whole;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureReasonTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureReasonTest, SaysWhyInWords) {
    const auto& c = GetParam();
    auto reason = failureReason(readMediaReport(c.output), c.sourceIsEmpty);
    ASSERT_TRUE(reason);
    EXPECT_EQ(render(reason->brief), c.brief);
    EXPECT_EQ(render(reason->whole), c.whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureReasonTest,
    testing::Values(FailureCase{"vp8", recorded("5.1-vp8"), false, "编码不支持",
                                "MP4 不支持视频编码 vp8（视频轨 #0:0）"},
                    FailureCase{"vp8Later", recorded("6.1-vp8"), false, "编码不支持",
                                "MP4 不支持视频编码 vp8（视频轨 #0:0）"},
                    FailureCase{"pcmInAvi", recorded("5.1-pcm"), false, "编码不支持",
                                "MP4 不支持音频编码 pcm_s16le（音轨 #0:1）"},
                    FailureCase{"flacExperimental", recorded("5.1-flac"), false, "编码不支持",
                                "MP4 不支持音频编码 flac（音轨 #0:1）"},
                    FailureCase{"empty", recorded("5.1-empty"), true, "空文件",
                                "空文件（源文件是 0 字节）"},
                    FailureCase{"text", recorded("5.1-text"), false, "无法识别",
                                "无法识别（不是视频文件，或文件已损坏）"},
                    FailureCase{"noIndex", recorded("5.1-damaged"), false, "无法识别",
                                "无法识别（不是视频文件，或文件已损坏）"},
                    FailureCase{"vanished", recorded("5.1-nonexist"), false, "文件不存在",
                                "文件不存在（源文件已被移动或删除）"},
                    FailureCase{"noPermission", "clip.mkv: Permission denied\n", false, "没有权限",
                                "没有权限（无法读取源文件或写入目标文件夹）"},
                    FailureCase{"diskFull",
                                recorded("5.1-multi") +
                                    "av_interleaved_write_frame(): No space left on device\n",
                                false, "磁盘已满", "磁盘已满（目标文件夹所在的磁盘没有空间了）"},
                    FailureCase{"inputOutputError", "clip.mkv: Input/output error\n", false,
                                "输入输出错误", "输入输出错误（读写磁盘时出错）"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureReason, NoneWhenTheConverterDidNotSayWhy) {
    EXPECT_FALSE(failureReason(readMediaReport(recorded("5.1-multi")), false));
    EXPECT_FALSE(failureReason(readMediaReport("Conversion failed!\n"), false));
}

TEST(Message, TranslatesEveryPatternAndFillsItsNumbersOnce) {
    auto note =
        message("未复制：%1", {message("%1 #%2 %3 “%4”", {message("音轨"), verbatim("0:2"),
                                                          verbatim("ac3"), verbatim("%1")})});
    EXPECT_EQ(render(note), "未复制：音轨 #0:2 ac3 “%1”");
    auto english = [](const char* pattern) -> std::string {
        std::string_view source(pattern);
        return source == "未复制：%1" ? "Not copied: %1" : source == "音轨" ? "audio" : pattern;
    };
    EXPECT_EQ(render(note, english), "Not copied: audio #0:2 ac3 “%1”");
}

TEST(Mp4HoldsCodec, KnowsWhatTheMuxerTakesAsItIs) {
    // Each one measured with FFmpeg 5.1 (a codec missing here would be noted as left out, or
    // fail, for nothing).
    for (auto codec : {"h264", "hevc", "mpeg4", "mpeg2video", "mpeg1video", "av1", "vp9", "mjpeg",
                       "png", "vc1", "dirac"})
        EXPECT_TRUE(mp4HoldsCodec(StreamKind::Video, codec)) << codec;
    for (auto codec : {"aac", "mp3", "mp2", "ac3", "eac3", "opus", "vorbis", "alac", "dts", "mp1"})
        EXPECT_TRUE(mp4HoldsCodec(StreamKind::Audio, codec)) << codec;
    for (auto codec : {"subrip", "ass", "ssa", "webvtt", "mov_text", "text", "dvd_subtitle"})
        EXPECT_TRUE(mp4HoldsCodec(StreamKind::Subtitle, codec)) << codec; // as MP4 text, or DVD
    for (auto codec : {"vp8", "theora", "wmv2", "flv1", "msmpeg4v3", "rv10", "cinepak"})
        EXPECT_FALSE(mp4HoldsCodec(StreamKind::Video, codec)) << codec;
    for (auto codec : {"pcm_s16le", "flac", "truehd", "wmav2"})
        EXPECT_FALSE(mp4HoldsCodec(StreamKind::Audio, codec)) << codec;
    EXPECT_FALSE(mp4HoldsCodec(StreamKind::Subtitle, "hdmv_pgs_subtitle"));
    EXPECT_FALSE(mp4HoldsCodec(StreamKind::Attachment, "ttf"));
}

} // namespace

namespace {

TEST(MediaReport, ReadsEachStreamsSizeChannelsAndRate) {
    auto report = readMediaReport(
        "Input #0, matroska,webm, from 'in.mkv':\n"
        "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
        "1920x1080 [SAR 1:1 DAR 16:9], 4000 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
        "  Stream #0:1: Audio: truehd, 48000 Hz, 7.1, s32 (24 bit)\n"
        "  Stream #0:2: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s\n"
        "  Stream #0:3: Audio: pcm_s16le, 8000 Hz, 3 channels, s16, 384 kb/s\n"
        "  Stream #0:4: Video: h264, yuv420p, 160x12000000000000 [SAR 1:1 DAR 4:3]\n");
    ASSERT_EQ(report.streams.size(), 5u);
    EXPECT_EQ(report.streams[0].pixels, 1920 * 1080);
    EXPECT_EQ(report.streams[0].kilobitsPerSecond, 4000);
    EXPECT_EQ(report.streams[1].channels, 8);
    EXPECT_EQ(report.streams[2].channels, 2);
    EXPECT_EQ(report.streams[2].kilobitsPerSecond, 128);
    EXPECT_EQ(report.streams[3].channels, 3);
    // A forged size far past any picture is large, not negative.
    EXPECT_GT(report.streams[4].pixels, 160LL * 100000000);
}

} // namespace
