// Notes from facts: each source track matched to what the result read back holds, the length
// rule, and the converter's output read knowing the names inside it.
#include "ConversionNotes.h"
#include "ConvertTestSupport.h"
#include "ConverterOutput.h"
#include "FailureReasons.h"
#include "MediaReport.h"
#include "Mp4Contents.h"

#include <gtest/gtest.h>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// Starts from the shared track helper and then overwrites the tag and title. With the defaults,
// both are empty and the stream is no cover, so a row passes only what its case is about.
InputStream source(const char* index, StreamKind kind, const char* codec, const char* tag = "",
                   bool cover = false, const char* title = "") {
    auto stream = track(index, kind, codec, cover);
    stream.tag = tag;
    stream.title = title;
    return stream;
}

// One row of the table: the source streams and mappings as the converter's report holds them, the
// tracks and cover flag the result was read back with, and the exact notes expected, in order.
struct TrackCase {
    const char* name;
    std::vector<InputStream> streams;
    // As written in the rows, each mapping holds the source index, a codec name, and the output
    // index. The codec name is empty where the track is copied and names the new codec where it is
    // converted, as in inTheSourcesOrder where the note says subrip became mov_text.
    std::vector<StreamMapping> mappings;
    std::vector<ResultTrack> result;
    bool cover;
    std::vector<std::string> notes;
};

// GoogleTest finds this PrintTo by argument-dependent lookup, so a failing row is printed by its
// name instead of as raw bytes.
void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackAccountingTest : public testing::TestWithParam<TrackCase> {};

// Builds the smallest report and result a row needs. The result is marked whole, as a fully read
// file would be, so rows differ only in streams, mappings, tracks and cover.
TEST_P(TrackAccountingTest, NotesSayWhatTheResultLacks) {
    const auto& c = GetParam();
    MediaReport report;
    report.streams = c.streams;
    report.mappings = c.mappings;
    Mp4Contents result;
    result.whole = true;
    result.tracks = c.result;
    result.hasCover = c.cover;
    // The whole vector is compared, so the count and order of notes matter, and an empty vector
    // asserts that the row gives no note at all.
    EXPECT_EQ(notesOf(report, result), c.notes);
}

// Shared rows: a copied picture and sound on the source side, and their counterparts held in the
// result.
const auto kVideo = source("0:0", StreamKind::Video, "h264");
const auto kAudio = source("0:1", StreamKind::Audio, "aac");
const auto kHeldVideo = held(StreamKind::Video, "h264");
const auto kHeldAudio = held(StreamKind::Audio, "aac");

// The last argument names each instantiated test after its row, so every row's name must be unique
// and usable as a test name. Rows where every mapped or muxer-made track is held, or where the
// cover is in the result's metadata, expect no note. A missing track gets a note naming its kind,
// index and codec.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackAccountingTest,
    testing::Values(
        TrackCase{"chapterTrackKeptByTheMuxer",
                  {kVideo, kAudio, source("0:2", StreamKind::Data, "bin_data", "text")},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}},
                  {kHeldVideo, kHeldAudio, held(StreamKind::Data, "bin_data")},
                  false,
                  {}},
        TrackCase{"timecodeKeptByTheMuxer",
                  {kVideo, source("0:1", StreamKind::Data, "none", "tmcd")},
                  {{"0:0", "", "0:0"}},
                  {kHeldVideo, held(StreamKind::Data, "tmcd")},
                  false,
                  {}},
        TrackCase{"timecodeTheResultLacks",
                  {kVideo, source("0:1", StreamKind::Data, "none", "tmcd")},
                  {{"0:0", "", "0:0"}},
                  {kHeldVideo},
                  false,
                  {"未复制（MP4 不支持）：数据轨 #0:1 tmcd"}},
        TrackCase{"coverInTheMetadata",
                  {kVideo, kAudio, source("0:2", StreamKind::Video, "mjpeg", "", true)},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}, {"0:2", "", "0:2"}},
                  {kHeldVideo, kHeldAudio},
                  true,
                  {}},
        TrackCase{"coverTheResultLacks",
                  {kVideo, source("0:1", StreamKind::Video, "png", "", true)},
                  {{"0:0", "", "0:0"}},
                  {kHeldVideo},
                  false,
                  {"未复制：视频轨 #0:1 png（封面）"}},
        TrackCase{"dvdSubtitlesAreNoCodecMp4Refuses",
                  {kVideo, source("0:1", StreamKind::Subtitle, "dvd_subtitle")},
                  {{"0:0", "", "0:0"}},
                  {kHeldVideo},
                  false,
                  {"未复制：字幕轨 #0:1 dvd_subtitle"}},
        TrackCase{"dvdSubtitlesCopied",
                  {kVideo, source("0:1", StreamKind::Subtitle, "dvd_subtitle")},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}},
                  {kHeldVideo, held(StreamKind::Subtitle, "dvd_subtitle")},
                  false,
                  {}},
        TrackCase{"mappedButMissingFromTheResult",
                  {kVideo, kAudio},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}},
                  {kHeldVideo},
                  false,
                  {"未复制：音轨 #0:1 aac"}},
        // The muxer's own chapter track stands where the sound would have been: a track of
        // another kind is no stand-in for the one lost.
        TrackCase{"lostBeforeATrackOfAnotherKind",
                  {kVideo, kAudio, source("0:2", StreamKind::Data, "bin_data", "text")},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}},
                  {kHeldVideo, held(StreamKind::Data, "bin_data")},
                  false,
                  {"未复制：音轨 #0:1 aac"}},
        TrackCase{"lostPictureWhileTheSoundIsHeld",
                  {kVideo, kAudio},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}},
                  {kHeldAudio},
                  false,
                  {"未复制：视频轨 #0:0 h264"}},
        // Mapped is not kept: a cover is kept only where the result's metadata holds one.
        TrackCase{"mappedCoverTheResultLacks",
                  {kVideo, kAudio, source("0:2", StreamKind::Video, "mjpeg", "", true)},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}, {"0:2", "", "0:2"}},
                  {kHeldVideo, kHeldAudio},
                  false,
                  {"未复制：视频轨 #0:2 mjpeg（封面）"}},
        TrackCase{"aTitleMp4DoesNotKeep",
                  {kVideo, source("0:1", StreamKind::Audio, "ac3", "", false, "Kommentar")},
                  {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}},
                  {kHeldVideo, held(StreamKind::Audio, "ac3")},
                  false,
                  {"未保留轨道标题：音轨 #0:1 ac3 “Kommentar”"}},
        TrackCase{
            "inTheSourcesOrder",
            {kVideo, source("0:1", StreamKind::Audio, "truehd"),
             source("0:2", StreamKind::Subtitle, "subrip"),
             source("0:3", StreamKind::Audio, "ac3")},
            {{"0:0", "", "0:0"}, {"0:2", "mov_text", "0:1"}, {"0:3", "", "0:2"}},
            {kHeldVideo, held(StreamKind::Subtitle, "mov_text"), held(StreamKind::Audio, "ac3")},
            false,
            {"未复制（MP4 不支持）：音轨 #0:1 truehd", "已转换：字幕轨 #0:2 subrip → mov_text"}},
        TrackCase{"anAttachmentByItsType",
                  {kVideo,
                   [] {
                       // Built in a lambda that runs at once because the MIME type is no parameter
                       // of source. The expected note names the attachment by that type and by its
                       // title.
                       auto font =
                           source("0:1", StreamKind::Attachment, "none", "", false, "font.ttf");
                       font.mimeType = "font/ttf";
                       return font;
                   }()},
                  {{"0:0", "", "0:0"}},
                  {kHeldVideo},
                  false,
                  {"未复制（MP4 不支持）：附件 #0:1 font/ttf “font.ttf”"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One length row: the length the source states and whether it was only estimated, whether the
// converter said the input ended early, the result's length (empty where unknown), and the notes
// expected.
struct LengthCase {
    const char* name;
    std::optional<double> stated;
    bool estimated;
    bool endedEarly;
    std::optional<double> result;
    std::vector<std::string> notes;
};

// The rows bound the rule. Take 9.1 of 10.0: it is 0.9 s short, under a second, so there is no
// note. Take 98.1 of 100: it is 1.9 % short, under two percent, so there is no note. Take 97.9 of
// 100: it is 2.1 s and 2.1 % short, over both, so a note is given. An estimated length gives no
// note even at half. An early end gives a note even with equal lengths, and gives its own wording
// when neither length is known. Lengths are printed with two decimals.
TEST(LengthRule, AResultClearlyShorterThanItsSourceSaysSo) {
    const LengthCase kCases[] = {
        {"halfDownloaded",
         10.02,
         false,
         false,
         4.99,
         {"源文件不完整：结果 4.99 秒，源文件标称 10.02 秒"}},
        {"underASecondShort", 10.0, false, false, 9.1, {}},
        {"underTwoPercentShort", 100.0, false, false, 98.1, {}},
        {"overBoth",
         100.0,
         false,
         false,
         97.9,
         {"源文件不完整：结果 97.90 秒，源文件标称 100.00 秒"}},
        {"estimatedLengthProvesNothing", 60.0, true, false, 30.0, {}},
        {"converterSaidItEndedEarly",
         4.0,
         false,
         true,
         4.0,
         {"源文件不完整：结果 4.00 秒，源文件标称 4.00 秒"}},
        {"endedEarlyNoLengths",
         std::nullopt,
         false,
         true,
         std::nullopt,
         {"源文件不完整：文件在读完之前就结束了"}},
        {"noStatedLength", std::nullopt, false, false, 1.0, {}},
    };
    // A plain loop, not a parameterised suite, so each expectation streams the row's name to tell
    // which row failed.
    for (const auto& c : kCases) {
        MediaReport report;
        report.duration = c.stated;
        report.durationEstimated = c.estimated;
        report.inputEndedEarly = c.endedEarly;
        Mp4Contents result;
        result.whole = true;
        result.seconds = c.result;
        EXPECT_EQ(notesOf(report, result), c.notes) << c.name;
    }
}

// A count of one is enough for each kind of warning. The timestamp note comes before the damage
// note.
TEST(Warnings, EvenOneIsNoted) {
    MediaReport report;
    report.timestampWarnings = 1;
    report.damageWarnings = 1;
    Mp4Contents result;
    result.whole = true;
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{"时间戳不递增 1 处，结果可能播放不正常",
                                        "输入数据损坏 1 处，结果可能缺帧或花屏"}));
}

// Damage met while copying is no unrecognised file: the input was read and mapped.
TEST(FailureReason, DamageAfterTheMappingIsNoUnknownFile) {
    // Only the error line is present, with no input header and no mapping read, so the reason
    // given is that the file is not recognised.
    auto before = readMediaReport("x: Invalid data found when processing input\n");
    ASSERT_TRUE(failureReason(before, false));
    EXPECT_EQ(render(failureReason(before, false)->brief), "无法识别");
    // The same error line, but after an input header, a stream and a mapping: failureReason then
    // gives no reason at all.
    auto after =
        readMediaReport("Input #0, mpegts, from 'x':\n"
                        "  Stream #0:0: Video: h264, yuv420p, 160x120\n"
                        "Stream mapping:\n"
                        "  Stream #0:0 -> #0:0 (copy)\n"
                        "Error while demuxing: Invalid data found when processing input\n");
    EXPECT_FALSE(failureReason(after, false));
}

// FFmpeg names the output stream MP4 refused; the source's track is the one FFmpeg chose for it.
TEST(FailureReason, NamesTheTrackTheConverterChose) {
    // Sets the channel count and marks the stream as having had packets, so the two FLAC tracks
    // differ only in their channels.
    auto withChannels = [](InputStream stream, int channels) {
        stream.channels = channels;
        stream.hadPackets = true;
        return stream;
    };
    // The log names no input track. The streams and mappings are then set by hand, and the reason
    // must find the refused track through them.
    MediaReport report = readMediaReport(
        "[mp4 @ 0x1] flac in MP4 support is experimental, add '-strict -2' if you want to use it.\n"
        "Could not write header for output file #0 (incorrect codec parameters ?): Invalid "
        "argument\n");
    // Two FLAC tracks; FFmpeg picks the second (more channels).
    report.streams = {withChannels(source("0:0", StreamKind::Video, "h264"), 0),
                      withChannels(source("0:1", StreamKind::Audio, "flac"), 1),
                      withChannels(source("0:2", StreamKind::Audio, "flac"), 6)};
    // Source 0:1 is not mapped, and 0:2 goes to output 0:1. The reason names 0:2, the one FFmpeg
    // chose, though both have the same codec.
    report.mappings = {{"0:0", "", "0:0"}, {"0:2", "", "0:1"}};
    auto reason = failureReason(report, false);
    ASSERT_TRUE(reason);
    EXPECT_EQ(render(reason->whole), "MP4 不支持音频编码 flac（音轨 #0:2）");

    // This log names output stream #1. Through the mapping 0:2 → 0:1, the reason names source 0:2,
    // not source 0:1 with its matching codec.
    MediaReport named = readMediaReport(
        "[mp4 @ 0x1] Could not find tag for codec pcm_s16le in stream #1, codec not currently "
        "supported in container\n");
    named.streams = {source("0:0", StreamKind::Video, "mpeg4"),
                     source("0:1", StreamKind::Audio, "pcm_s16le"),
                     source("0:2", StreamKind::Audio, "pcm_s16le")};
    named.mappings = {{"0:0", "", "0:0"}, {"0:2", "", "0:1"}};
    ASSERT_TRUE(failureReason(named, false));
    EXPECT_EQ(render(failureReason(named, false)->whole),
              "MP4 不支持音频编码 pcm_s16le（音轨 #0:2）");
}

// A packet claiming more time than MP4 can say: the track written whose own length is absurd.
TEST(FailureReason, NamesTheTrackWhosePacketsClaimTooMuchTime) {
    // The 3 s picture is not blamed. The subtitle, lasting about 4.29 million seconds, is the
    // track the reason names, with the code badPacketDuration.
    auto lasting = [](InputStream stream, double seconds) {
        stream.seconds = seconds;
        return stream;
    };
    MediaReport report =
        readMediaReport("[mp4 @ 0x1] Application provided duration: 4294967295 is invalid\n");
    report.streams = {lasting(source("0:0", StreamKind::Video, "h264"), 3),
                      lasting(source("0:1", StreamKind::Subtitle, "dvd_subtitle"), 4294967.3)};
    report.mappings = {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}};
    auto reason = failureReason(report, false);
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->code, "badPacketDuration");
    EXPECT_EQ(render(reason->whole),
              "数据包时长无效：字幕轨 #0:1 dvd_subtitle 的数据包声称的时长超出 MP4 能记录的范围");
}

// The length rule weighs each kept picture and sound by its own length: a subtitle claiming
// hours says nothing of the film, a sound cut short does.
TEST(LengthRule, WeighsEachKeptPictureAndSoundByItsOwnLength) {
    // In the first check, the kept picture and sound each last 3 s as in the source, so no length
    // note is given. This holds although the report states 4294968.32 s and the result lasts 3.03
    // s: the subtitle's and the stated lengths are not weighed. Once the sound is held for 1.5 s
    // against its 3 s, a note follows the conversion note.
    auto lasting = [](InputStream stream, double seconds) {
        stream.seconds = seconds;
        return stream;
    };
    auto heldFor = [](ResultTrack track, double seconds) {
        track.seconds = seconds;
        return track;
    };
    MediaReport report;
    report.streams = {lasting(source("0:0", StreamKind::Video, "h264"), 3),
                      lasting(source("0:1", StreamKind::Audio, "aac"), 3),
                      lasting(source("0:2", StreamKind::Subtitle, "subrip"), 4294968.32)};
    report.mappings = {{"0:0", "", "0:0"}, {"0:1", "", "0:1"}, {"0:2", "mov_text", "0:2"}};
    report.duration = 4294968.32;
    Mp4Contents result;
    result.whole = true;
    result.seconds = 3.03;
    result.tracks = {heldFor(held(StreamKind::Video, "h264"), 3),
                     heldFor(held(StreamKind::Audio, "aac"), 3.0),
                     heldFor(held(StreamKind::Subtitle, "mov_text"), 3.03)};
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{"已转换：字幕轨 #0:2 subrip → mov_text"}));
    result.tracks[1].seconds = 1.5;
    EXPECT_EQ(notesOf(report, result),
              (std::vector<std::string>{"已转换：字幕轨 #0:2 subrip → mov_text",
                                        "源文件不完整：结果 1.50 秒，源文件标称 3.00 秒"}));
}

// With the demuxer's premature-end line before the I/O error, the brief says the source is
// damaged. The I/O error alone gives the I/O brief.
TEST(FailureReason, ADamagedSourceIsNoDiskError) {
    auto report = readMediaReport("[matroska,webm @ 0x1] File ended prematurely at pos. 9000\n"
                                  "Error while demuxing: Input/output error\n");
    ASSERT_TRUE(failureReason(report, false));
    EXPECT_EQ(render(failureReason(report, false)->brief), "源文件已损坏");
    auto disk = readMediaReport("Error while demuxing: Input/output error\n");
    EXPECT_EQ(render(failureReason(disk, false)->brief), "输入输出错误");
}

// A minimal FFmpeg build has no H.264 or ALAC encoder: the reason says which one is missing.
TEST(FailureReason, NamesAMissingEncoder) {
    // The log line alone gives the missing-encoder brief, and the full text quotes the encoder
    // name read from the quotes.
    auto report = readMediaReport("Unknown encoder 'libx264'\n");
    ASSERT_TRUE(failureReason(report, false));
    EXPECT_EQ(render(failureReason(report, false)->brief), "缺少编码器");
    EXPECT_EQ(render(failureReason(report, false)->whole),
              "转换器没有编码器 libx264，无法重新编码，请换用完整版 FFmpeg");
}

// The brief says the disk is full in two cases: when the log carries the no-space line, or when
// the second argument is true with an empty report. Without either, it says the result is
// incomplete.
TEST(IncompleteResult, IsAFullDiskWhenTheConverterOrTheDiskSaysSo) {
    auto full = readMediaReport("[mp4 @ 0x1] Error writing trailer of /x/a.mp4: No space left on "
                                "device\n");
    EXPECT_EQ(render(incompleteResult(full, false).brief), "磁盘已满");
    EXPECT_EQ(render(incompleteResult(MediaReport{}, true).brief), "磁盘已满");
    EXPECT_EQ(render(incompleteResult(MediaReport{}, false).brief), "结果不完整");
}

// A file name can hold line breaks and the converter's own words: it is read as a name.
TEST(KnownNames, ANameNeverReadsAsTheConvertersWords) {
    // A name that holds line breaks, a signal-exit line, a stream line and the no-space text, each
    // of which would be read as the converter's words if taken as lines.
    const std::string name = "/v/x\nExiting normally, received signal 2.\n  Stream #0:9: Video: "
                             "h264 No space left on device.mkv";
    const std::string output = "Input #0, matroska,webm, from '" + name +
                               "':\n"
                               "  Duration: 00:00:01.00, start: 0.000000, bitrate: 1 kb/s\n"
                               "  Stream #0:0: Video: h264, yuv420p, 160x120\n" +
                               name + ": Invalid data found when processing input\n";
    // The output is fed whole, then in 7-byte pieces, then one byte at a time, so the name is
    // split across feeds in different places.
    for (std::size_t piece : {output.size(), std::size_t{7}, std::size_t{1}}) {
        // The reader knows the name and the label to show for it, so each line holding the name is
        // read with the label put in its place.
        ConverterOutput reader({{name, "<source>"}});
        for (std::size_t at = 0; at < output.size(); at += piece)
            reader.feed(std::string_view(output).substr(at, piece));
        auto report = reader.report();
        // Only the final error line is notable. None of the words inside the name is counted, so
        // no signal is read.
        EXPECT_EQ(report.notableLines.size(), 1u) << piece;
        EXPECT_FALSE(report.endedBySignal);
        ASSERT_TRUE(failureReason(report, false));
        EXPECT_EQ(render(failureReason(report, false)->brief), "无法识别");
        EXPECT_EQ(report.notableLines.front(),
                  "<source>: Invalid data found when processing input");
    }
    // Without the name known, the same output is misread: the defence is the name.
    EXPECT_TRUE(readMediaReport(output).endedBySignal);
}

// The guessed layout, the missing-output line and the truncation line are all left out of the
// notable lines, yet the report still marks the input as ended early.
TEST(Noise, GuessesAndCutPacketsAreNotShown) {
    auto report = readMediaReport("Guessed Channel Layout for Input Stream #0.1 : mono\n"
                                  "At least one output file must be specified\n"
                                  "[matroska @ 0x1] Truncating packet of size 100 to 50\n"
                                  "[mp4 @ 0x1] a real warning\n");
    EXPECT_EQ(report.notableLines, std::vector<std::string>{"[mp4 @ 0x1] a real warning"});
    EXPECT_TRUE(report.inputEndedEarly);
}

} // namespace
