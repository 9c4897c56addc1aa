/*
 * Tests the reading of the converter's log text. interpretChunk judges a single chunk alone: it
 * sets a status word and takes the first time it finds. normaliseChunk turns raw bytes into text.
 * ConverterOutput takes output in pieces of any size and keeps the length, the latest time and the
 * speed across them, so progress is read as lines complete. clockMilliseconds parses the clock
 * strings used for lengths and times.
 */
#include "OutputInterpreter.h"

#include "ConverterOutput.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

// Recorded from FFmpeg 5.1 remuxing a 3 s MKV, after the line-end normalisation.
const std::string kProgressChunk =
    "frame=    0 fps=0.0 q=-1.0 size=       0kB time=00:00:00.02 bitrate=  16.5kbits/s "
    "speed=2.32e+04x    \rframe=   75 fps=0.0 q=-1.0 Lsize=      73kB time=00:00:03.04 bitrate= "
    "195.6kbits/s speed=4.99e+03x    \r\n";
// Final statistics in kB. The text global headers:0kB in it is what marks a completed run.
const std::string kFinalChunk =
    "video:44kB audio:26kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: "
    "4.765527%\r\n";
// A missing input gives the file-missing status and leaves the time untouched.
const std::string kMissingInputChunk = "missing.avi: No such file or directory\r\n";
// FFmpeg 6.1 and later report KiB: the completion text is not there.
const std::string kFinalChunkKiB =
    "[out#0/mp4 @ 0x55] video:44KiB audio:26KiB subtitle:0KiB other streams:0KiB global "
    "headers:0KiB muxing overhead: 4.765527%\r\n";

// One chunk with the status and time it should leave. Each case starts from status "previous", and
// every row expects another status, so each chunk writes one.
struct ChunkCase {
    const char* name;
    std::string chunk;
    std::string timeBefore;
    std::string expectedStatus;
    std::string expectedTime;
};

void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

// Value-parameterised fixture: each ChunkCase below runs through SetsStatusAndTime.
class InterpretChunkTest : public testing::TestWithParam<ChunkCase> {};

TEST_P(InterpretChunkTest, SetsStatusAndTime) {
    const auto& c = GetParam();
    std::string status = "previous";
    std::string time = c.timeBefore;
    interpretChunk(c.chunk, status, time);
    EXPECT_EQ(status, c.expectedStatus);
    EXPECT_EQ(time, c.expectedTime);
}

// Time is taken from the first time= in the chunk, as up to eight characters with spaces trimmed
// and tabs kept: 00:00:00.02 becomes 00:00:00, and "1.00 bitrate=" becomes "1.00 bit". A time= at
// the very end clears the time, and a negative time leaves it as it was. Completion wins over an
// I/O error, which in turn wins over a missing file. Only the exact lowercase global headers:0kB
// counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpretChunkTest,
    testing::Values(
        ChunkCase{"realProgressUsesFirstTime", kProgressChunk, "", "正常运行", "00:00:00"},
        ChunkCase{"realCompletion", kFinalChunk, "00:00:03", "任务完成", "00:00:03"},
        ChunkCase{"realMissingInput", kMissingInputChunk, "", "文件不存在", ""},
        ChunkCase{"kibStatisticsAreNoCompletion", kFinalChunkKiB, "", "正常运行", ""},
        ChunkCase{"completionBeatsIoError", "global headers:0kB Input/output error", "", "任务完成",
                  ""},
        ChunkCase{"ioErrorBeatsMissingFile", "No such file or directory Input/output error", "",
                  "输入输出错误", ""},
        ChunkCase{"capitalGDoesNotMatch", "Global headers:0kB", "", "正常运行", ""},
        ChunkCase{"capitalKBDoesNotMatch", "global headers:0KB", "", "正常运行", ""},
        ChunkCase{"oneKilobyteDoesNotMatch", "global headers:1kB", "", "正常运行", ""},
        ChunkCase{"timeAtTheEndGivesEmpty", "abc time=", "00:00:01", "正常运行", ""},
        ChunkCase{"shortTimeTakesWhatFollows", "time=1.00 bitrate=", "", "正常运行", "1.00 bit"},
        ChunkCase{"negativeTimeKeepsPrevious", "time=-00:00:01.00", "00:00:02", "正常运行",
                  "00:00:02"},
        ChunkCase{"negativeTimeAtStartStaysEmpty", "time=-00:00:01.00", "", "正常运行", ""},
        ChunkCase{"spacesTrimmedTabsKept", "time= \t1:2  ", "", "正常运行", "\t1:2"},
        ChunkCase{"noTimeKeepsTime", "size=10kB", "00:00:05", "正常运行", "00:00:05"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each chunk is judged alone: the completion text split across two chunks never matches, and the
// status stays running.
TEST(InterpretChunk, CompletionSplitOverTwoChunksIsMissed) {
    std::string status, time;
    interpretChunk("video:1kB global head", status, time);
    EXPECT_EQ(status, kStatusRunning);
    interpretChunk("ers:0kB muxing overhead", status, time);
    EXPECT_EQ(status, kStatusRunning);
}

// A line feed after a non-space becomes CR LF, while one after a space stays. A space before a CR
// takes the CR's place. In " \r\r", the first pair folds to a space, and that space is not paired
// again with the next CR. A zero byte ends the text, even at the start.
TEST(NormaliseChunk, WidensLineFeedsFoldsSpaceReturnAndStopsAtZero) {
    auto bytes = [](std::string_view s) { return ByteBuffer(s.begin(), s.end()); };
    EXPECT_EQ(normaliseChunk(bytes(std::string_view("a \nb\n", 5))), "a \nb\r\n");
    EXPECT_EQ(normaliseChunk(bytes("x \ry")), "x y");
    // Each replacement scans once: what it produced is not looked at again (found by fuzzing).
    EXPECT_EQ(normaliseChunk(bytes(" \r\r")), " \r");
    EXPECT_EQ(normaliseChunk(bytes(" \n")), " \n");
    EXPECT_EQ(normaliseChunk(bytes(std::string_view("ab\0cd", 5))), "ab");
    EXPECT_EQ(normaliseChunk(bytes(std::string_view("\0cd", 3))), "");
}

// The length counts only once its line is complete. 2.5 s of 10 s is 25 %, a time split across
// feeds is read once its CR arrives (7 s gives 70 %), and 12 s is capped at 100.
TEST(ProgressReader, ReadsDurationAndLatestTimeAcrossChunks) {
    ConverterOutput output;
    EXPECT_EQ(output.progress().percent(), std::nullopt);
    output.feed("  Duration: 00:00:10.00, start: 0.0");
    EXPECT_EQ(output.progress().percent(), std::nullopt); // line not complete yet
    output.feed("00000, bitrate: 193 kb/s\r\n");
    EXPECT_EQ(output.progress().durationMilliseconds(), 10000);
    EXPECT_EQ(output.progress().percent(), 0);
    output.feed("frame=1 time=00:00:02.50 bitrate=1\rframe=2 time=00:00:0");
    EXPECT_EQ(output.progress().percent(), 25);
    output.feed("7.00 bitrate=1\r");
    EXPECT_EQ(output.progress().percent(), 70);
    output.feed("frame=3 time=00:00:12.00 bitrate=1\r");
    EXPECT_EQ(output.progress().percent(), 100);
}

// An N/A length is ignored. The 1 s read before the 60 s length still counts, and 1 of 60 is 1 %,
// so the percent is rounded down. Negative and N/A times are skipped, and 15 s after 30 s leaves
// 50 %.
TEST(ProgressReader, IgnoresWhatItCannotRead) {
    ConverterOutput output;
    output.feed("  Duration: N/A, bitrate: N/A\ntime=00:00:01.00\n");
    EXPECT_EQ(output.progress().percent(), std::nullopt);
    output.feed("  Duration: 00:01:00.00\ntime=-00:00:30.00\ntime=N/A\n");
    EXPECT_EQ(output.progress().percent(),
              1); // the one second read before the duration still counts
    output.feed("time=00:00:30.00\ntime=00:00:15.00\n"); // never goes back
    EXPECT_EQ(output.progress().percent(), 50);
}

// N/A gives no speed, a space before the number is allowed, and an unreadable speed keeps the last
// one read.
TEST(ProgressReader, ReadsTheSpeed) {
    ConverterOutput output;
    EXPECT_EQ(output.progress().speed(), std::nullopt);
    output.feed("frame=1 time=00:00:01.00 bitrate=1 speed=N/A    \r");
    EXPECT_EQ(output.progress().speed(), std::nullopt);
    output.feed("frame=2 time=00:00:02.00 bitrate=1 speed=0.812x    \r");
    EXPECT_EQ(output.progress().speed(), 0.812);
    output.feed("frame=3 time=00:00:09.00 bitrate=1 speed= 512x    \r");
    EXPECT_EQ(output.progress().speed(), 512);
    output.feed("frame=4 speed=fast\r"); // what it cannot read leaves the last one
    EXPECT_EQ(output.progress().speed(), 512);
}

// A known name holds back only bytes that may begin it: progress never waits for the next piece.
TEST(ProgressReader, ReadsEachLineAsItArrivesWhereNamesAreKnown) {
    // The third argument gives a length of 10000 ms, so 5 s reads as 50 % with no Duration line.
    // Only the trailing "/videos/fra", which may begin the known name, is held back. The time
    // before it is read at once.
    ConverterOutput output({{"/videos/frame=clip.mkv", "<source>"}}, {}, 10000);
    output.feed("frame=1 time=00:00:05.00 bitrate=1\r");
    EXPECT_EQ(output.progress().percent(), 50);
    output.feed("frame=2 time=00:00:06.00 bitrate=1\r/videos/fra");
    EXPECT_EQ(output.progress().percent(), 60);
    output.feed("me=clip.mkv: time=00:00:09.00\n");
    EXPECT_EQ(output.progress().percent(), 90);
    EXPECT_EQ(output.report().notableLines, std::vector<std::string>{"<source>: time=00:00:09.00"});
}

// 01:02:03.5 is 3600000 + 120000 + 3000 + 500 ms. Text after the clock is ignored, and digits past
// milliseconds are dropped. Negative, N/A and too-large hours give nothing.
TEST(ClockMilliseconds, ParsesFractionsOfAnyLength) {
    EXPECT_EQ(clockMilliseconds("01:02:03.5"), 3723500);
    EXPECT_EQ(clockMilliseconds("00:00:03.04 bitrate"), 3040);
    EXPECT_EQ(clockMilliseconds("00:00:03.023000000"), 3023);
    EXPECT_EQ(clockMilliseconds("00:00:03"), 3000);
    EXPECT_EQ(clockMilliseconds("-0:00:03"), std::nullopt);
    EXPECT_EQ(clockMilliseconds("N/A"), std::nullopt);
    EXPECT_EQ(clockMilliseconds("9999999999:00:00"), std::nullopt);
}

} // namespace
