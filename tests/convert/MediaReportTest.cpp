// The media report and the words made of it, over FFmpeg's output recorded from real runs
// (FFmpeg 5.1) and in the forms later versions print (6.1: "[out#0/mp4 @ ...]", "KiB",
// stream ids in brackets, "Non-monotonic DTS"), with the streams those sources hold.
#include "ConversionNotes.h"
#include "ConvertTestSupport.h"
#include "ConverterOutput.h"
#include "FailureReasons.h"
#include "Mp4Codecs.h"
#include "TrackSelection.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// The recorded converter output is read from the folder named by ZIDURAVEV_FFMPEG_OUTPUT. Binary
// mode keeps its bytes, including line endings, exactly as recorded.
std::string recorded(const std::string& name) {
    std::ifstream file(std::string(ZIDURAVEV_FFMPEG_OUTPUT) + "/" + name + ".txt",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A read-back result marked whole, holding the given tracks and, if given, a length in seconds.
Mp4Contents resultHolding(std::vector<ResultTrack> tracks, std::optional<double> seconds = {}) {
    Mp4Contents result;
    result.whole = true;
    result.tracks = std::move(tracks);
    result.seconds = seconds;
    return result;
}

// This builds on track(), which already marks the stream as having packets, and adds a language
// and a title that default to empty.
InputStream stream(const char* index, StreamKind kind, const char* codec, const char* language = "",
                   const char* title = "") {
    auto made = track(index, kind, codec);
    made.language = language;
    made.title = title;
    return made;
}

// What the converter said over a source holding `streams`, of which it writes its own choice.
MediaReport seen(const std::string& output, std::vector<InputStream> streams) {
    // The report is parsed from text alone. The given streams then take the place of any it read,
    // and the mappings are computed from those streams. This order is required, since
    // ffmpegsOwnMappings reads report.streams only after they are moved in.
    auto report = readMediaReport(output);
    report.streams = std::move(streams);
    report.mappings = ffmpegsOwnMappings(report.streams);
    return report;
}

// The recorded run copied only video 0:0 and audio 0:1. Every other source track must get a "not
// copied" note. The attachment is noted as something MP4 cannot hold, and the result's bin_data
// chapter track adds no note.
TEST(MediaReport, NotesEveryTrackTheConverterLeftOut) {
    auto attachment = stream("0:5", StreamKind::Attachment, "ttf", "", "DejaVuSans-Bold.ttf");
    attachment.mimeType = "application/x-truetype-font";
    auto report = seen(
        recorded("5.1-multi"),
        {stream("0:0", StreamKind::Video, "h264"), stream("0:1", StreamKind::Audio, "aac", "eng"),
         stream("0:2", StreamKind::Audio, "ac3", "ger", "Kommentar"),
         stream("0:3", StreamKind::Subtitle, "subrip", "chi"),
         stream("0:4", StreamKind::Subtitle, "ass", "", "Songs & signs"), attachment});
    EXPECT_TRUE(report.notableLines.empty()); // no banner, no progress, no stream lists
    auto result = resultHolding({held(StreamKind::Video, "h264"), held(StreamKind::Audio, "aac"),
                                 held(StreamKind::Data, "bin_data")},
                                2.04);
    // Notes follow stream order. Each shows the kind, index and codec, then the language when
    // there is one, then the title in quotes. The attachment shows its MIME type where other
    // tracks show a codec.
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{
                  "未复制：音轨 #0:2 ac3 ger “Kommentar”", "未复制：字幕轨 #0:3 subrip chi",
                  "未复制：字幕轨 #0:4 ass “Songs & signs”",
                  "未复制（MP4 不支持）：附件 #0:5 application/x-truetype-font "
                  "“DejaVuSans-Bold.ttf”"}));
}

TEST(MediaReport, ReadsLaterVersionsWarnings) {
    // A data stream with codec "none" and tag "tmcd". The result below holds a tmcd track, so this
    // stream must not be noted as left out.
    auto timecode = stream("0:2", StreamKind::Data, "none", "eng");
    timecode.tag = "tmcd";
    auto report =
        seen(recorded("6.1-mp4-twice"), {stream("0:0", StreamKind::Video, "h264"),
                                         stream("0:1", StreamKind::Audio, "aac", "eng"), timecode});
    // The two warnings are in the later "Non-monotonic DTS" form with bracketed stream ids, and
    // they are counted like the older spelling.
    EXPECT_EQ(report.timestampWarnings, 2);
    // The muxer writes the timecode track itself.
    auto result = resultHolding({held(StreamKind::Video, "h264"), held(StreamKind::Audio, "aac"),
                                 held(StreamKind::Data, "tmcd")});
    // Only the timestamp note remains: the timecode is matched by the result's tmcd track, and the
    // video and audio were both copied.
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{"时间戳不递增 2 处，结果可能播放不正常"}));
}

TEST(MediaReport, CountsDamagedInputOnceEach) {
    auto report = seen(recorded("5.1-twice"), {stream("0:0", StreamKind::Video, "h264"),
                                               stream("0:1", StreamKind::Audio, "aac")});
    EXPECT_EQ(report.timestampWarnings, 2); // "out of order" while probing, one while writing
    // This counts each damaged-input line once, not once per line that repeats its message.
    EXPECT_EQ(report.damageWarnings, 4);
    auto result = resultHolding({held(StreamKind::Video, "h264"), held(StreamKind::Audio, "aac")});
    // The timestamp note comes before the damage note, and each carries its count.
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{"时间戳不递增 2 处，结果可能播放不正常",
                                        "输入数据损坏 4 处，结果可能缺帧或花屏"}));
}

// A tag's name can hold line breaks, and FFmpeg prints it as it is: each line it makes is the
// source's, however much it reads like the converter's own.
TEST(MediaReport, LinesATagPrintsAreNeverTheConverters) {
    // This builds hand-written output in which a metadata tag's value spans several lines. The
    // lines copy the forms of a stream line, a DTS warning, a decode error and a full disk.
    std::string output = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '<source>':\n"
                         "  Metadata:\n"
                         "    x\n"
                         "  Stream #0:7(eng): Subtitle: subrip\n"
                         "[mp4 @ 0x1] Non-monotonous DTS in output stream 0:1\n"
                         "Error while decoding: Invalid data found when processing input\n"
                         "No space left on device\n"
                         "  z             : v\n"
                         "  Stream #0:0: Video: h264\n"
                         "Stream mapping:\n"
                         "  Stream #0:0 -> #0:0 (copy)\n";
    std::vector<std::string> tagLines{"Stream #0:7(eng): Subtitle: subrip",
                                      "[mp4 @ 0x1] Non-monotonous DTS in output stream 0:1",
                                      "Error while decoding: Invalid data found when processing "
                                      "input",
                                      "No space left on device", "z"};
    // The third argument lists the lines that came from tags, so each of them is skipped when
    // looking for warnings, errors and notable lines.
    auto report = readMediaReport(output, {}, tagLines);
    EXPECT_EQ(report.timestampWarnings, 0);
    EXPECT_EQ(report.damageWarnings, 0);
    EXPECT_TRUE(report.notableLines.empty());
    EXPECT_FALSE(failureReason(report, false));
    // Without them, the same lines would be read as warnings and a full disk.
    auto unknowing = readMediaReport(output);
    // Read without tagLines, the "Non-monotonous" line counts as one timestamp warning. This is
    // the older spelling of the warning.
    EXPECT_EQ(unknowing.timestampWarnings, 1);
    EXPECT_TRUE(failureReason(unknowing, false));
}

TEST(MediaReport, KnowsAConverterThatEndedOnASignal) {
    EXPECT_FALSE(readMediaReport(recorded("5.1-multi")).endedBySignal);
    // Appending the line FFmpeg prints when it stops on a signal is all it takes to set
    // endedBySignal.
    EXPECT_TRUE(readMediaReport(recorded("5.1-multi") + "Exiting normally, received signal 2.\n")
                    .endedBySignal);
}

TEST(MediaReport, ReadsTheSameInAnyPieces) {
    auto output = recorded("5.1-multi");
    ConverterOutput reader;
    // Seven-byte pieces split lines, and the three-byte UTF-8 characters of some names, at
    // arbitrary points. The incremental reader must buffer until each line ends.
    for (std::size_t at = 0; at < output.size(); at += 7)
        reader.feed(std::string_view(output).substr(at, 7));
    auto pieces = reader.report();
    auto whole = readMediaReport(output);
    auto result = resultHolding({});
    // An empty result turns every stream the report knows into a note. The notes, notable lines
    // and mappingSeen must match the single parse exactly.
    EXPECT_EQ(notesOf(pieces, result), notesOf(whole, result));
    EXPECT_EQ(pieces.notableLines, whole.notableLines);
    EXPECT_EQ(pieces.mappingSeen, whole.mappingSeen);
}

// Of 100 warnings and two long lines, only the last 12 notable lines are kept: warnings 90 to 99,
// then the two long lines. Each long line is cut to 400 bytes.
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
    // The wide line keeps "a" plus 133 whole three-byte characters, which is 1 + 399 = 400 bytes.
    // The cut never splits a character.
    EXPECT_EQ(report.notableLines[11], std::string("a").append(wide, 0, 3 * 133));
}

// Each case holds recorded or hand-written output, whether the source file was empty, and the
// expected short and full reasons. It also holds the streams the source held; these stay empty
// where the converter never read any.
struct FailureCase {
    const char* name;
    std::string output;
    bool sourceIsEmpty;
    std::string brief;
    std::string whole;
    std::vector<InputStream> streams = {};
};

// This lets gtest print a case by its name instead of its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureReasonTest : public testing::TestWithParam<FailureCase> {};

// The output and streams are combined through seen(), as for notes. A reason must exist, and its
// rendered brief and full texts must both match.
TEST_P(FailureReasonTest, SaysWhyInWords) {
    const auto& c = GetParam();
    auto reason = failureReason(seen(c.output, c.streams), c.sourceIsEmpty);
    ASSERT_TRUE(reason);
    EXPECT_EQ(render(reason->brief), c.brief);
    EXPECT_EQ(render(reason->whole), c.whole);
}

// The cases mix recorded runs of FFmpeg 5.1 and 6.1 with single hand-written error lines. The
// naming lambda turns each case's name into its test name, so names must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureReasonTest,
    testing::Values(FailureCase{"vp8",
                                recorded("5.1-vp8"),
                                false,
                                "编码不支持",
                                "MP4 不支持视频编码 vp8（视频轨 #0:0）",
                                {stream("0:0", StreamKind::Video, "vp8"),
                                 stream("0:1", StreamKind::Audio, "vorbis")}},
                    FailureCase{"vp8Later",
                                recorded("6.1-vp8"),
                                false,
                                "编码不支持",
                                "MP4 不支持视频编码 vp8（视频轨 #0:0）",
                                {stream("0:0", StreamKind::Video, "vp8"),
                                 stream("0:1", StreamKind::Audio, "vorbis")}},
                    FailureCase{"pcmInAvi",
                                recorded("5.1-pcm"),
                                false,
                                "编码不支持",
                                "MP4 不支持音频编码 pcm_s16le（音轨 #0:1）",
                                {stream("0:0", StreamKind::Video, "mpeg4"),
                                 stream("0:1", StreamKind::Audio, "pcm_s16le")}},
                    FailureCase{"flacExperimental",
                                recorded("5.1-flac"),
                                false,
                                "编码不支持",
                                "MP4 不支持音频编码 flac（音轨 #0:1）",
                                {stream("0:0", StreamKind::Video, "h264"),
                                 stream("0:1", StreamKind::Audio, "flac")}},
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

// A plain successful run, or a bare "Conversion failed!" with no cause line, must give no reason
// rather than a guessed one.
TEST(FailureReason, NoneWhenTheConverterDidNotSayWhy) {
    EXPECT_FALSE(failureReason(readMediaReport(recorded("5.1-multi")), false));
    EXPECT_FALSE(failureReason(readMediaReport("Conversion failed!\n"), false));
}

// Patterns nest: the inner message fills the outer one's %1. Parts made with verbatim are neither
// translated nor searched for placeholders, so the literal "%1" stays as text.
TEST(Message, TranslatesEveryPatternAndFillsItsNumbersOnce) {
    auto note =
        message("未复制：%1", {message("%1 #%2 %3 “%4”", {message("音轨"), verbatim("0:2"),
                                                          verbatim("ac3"), verbatim("%1")})});
    EXPECT_EQ(render(note), "未复制：音轨 #0:2 ac3 “%1”");
    // This translator knows only two patterns and returns any other unchanged, so "%1 #%2 %3 “%4”"
    // is filled as written while "音轨" becomes "audio".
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
    // These are video codecs the test expects MP4 not to take as they are, so they must be noted
    // or reported as unsupported.
    for (auto codec : {"vp8", "theora", "wmv2", "flv1", "msmpeg4v3", "rv10", "cinepak"})
        EXPECT_FALSE(mp4HoldsCodec(StreamKind::Video, codec)) << codec;
    for (auto codec : {"pcm_s16le", "flac", "truehd", "wmav2"})
        EXPECT_FALSE(mp4HoldsCodec(StreamKind::Audio, codec)) << codec;
    // PGS bitmap subtitles are not held, unlike DVD subtitles above, and an attachment of any
    // codec is not held either.
    EXPECT_FALSE(mp4HoldsCodec(StreamKind::Subtitle, "hdmv_pgs_subtitle"));
    EXPECT_FALSE(mp4HoldsCodec(StreamKind::Attachment, "ttf"));
}

} // namespace
