// The result read back: small MP4 files made with FFmpeg 5.1 (tests/convert/mp4/), whole and
// damaged the ways a full disk, a kill or a cut copy damage them.
#include "Mp4Contents.h"

#include "Mp4Box.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace ziduravev;
using ziduravev::test::mp4Box;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream file(std::string(ZIDURAVEV_MP4_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// whole.mp4: ftyp (32 bytes), free (8), mdat (17198), moov (1733).
constexpr std::size_t kMovieBoxAt = 17238;

struct Damage {
    const char* name;
    std::string (*damage)(std::string bytes);
    const char* problem;
};

TEST(Mp4ContentsTest, DamagedFilesAreNotWhole) {
    const Damage kDamages[] = {
        {"cut in the media data", [](std::string b) { return b.substr(0, 12000); },
         "box mdat runs past the end of the file"},
        {"cut in the movie box", [](std::string b) { return b.substr(0, b.size() - 100); },
         "box moov runs past the end of the file"},
        {"no movie box (killed before the trailer)",
         [](std::string b) { return b.substr(0, kMovieBoxAt); }, "no movie box"},
        {"cut inside a box header", [](std::string b) { return b.substr(0, kMovieBoxAt + 5); },
         "a box header runs past the end of the file"},
        {"bytes after the last box", [](std::string b) { return b + std::string(20, '\x7f'); },
         "runs past the end of the file"},
        {"empty", [](std::string) { return std::string(); }, "no file type box at the start"},
        {"not MP4 at all", [](std::string) { return std::string(64, 'x'); }, "runs past"},
        {"chunk offsets beyond the data",
         [](std::string b) {
             // Moves every chunk offset of the first track's "stco" past the file's end.
             auto at = b.find("stco", kMovieBoxAt);
             for (std::size_t i = at + 12; i < at + 12 + 4; ++i)
                 b[i] = '\x7f';
             return b;
         },
         "a track's data lies outside the media data"},
    };
    auto whole = fixture("whole.mp4");
    ASSERT_EQ(whole.size(), 18971u);
    for (const auto& damage : kDamages) {
        auto contents = readMp4Contents(damage.damage(whole));
        EXPECT_FALSE(contents.whole) << damage.name;
        EXPECT_NE(contents.problem.find(damage.problem), std::string::npos)
            << damage.name << ": " << contents.problem;
    }
}

// A chunk's samples lie in the media data's body: from its first byte (48, after the box's
// 8-byte header at 40) to its last (kMovieBoxAt - 1); one byte further either way is outside.
TEST(Mp4ContentsTest, AChunkMustStartInsideTheMediaData) {
    struct Edge {
        const char* name;
        std::uint32_t offset;
        bool whole;
    };
    const Edge kEdges[] = {
        {"the media data's first byte", 48, true},
        {"the media data's own header", 47, false},
        {"the media data's last byte", kMovieBoxAt - 1, true},
        {"just past the media data", kMovieBoxAt, false},
    };
    auto whole = fixture("whole.mp4");
    // The first chunk of the first track, the picture: 405 as FFmpeg wrote it.
    auto firstChunk = whole.find("stco", kMovieBoxAt) + 12;
    ASSERT_EQ(whole.substr(firstChunk, 4), std::string("\0\0\x01\x95", 4));
    for (const auto& edge : kEdges) {
        auto moved = whole;
        for (int i = 0; i < 4; ++i)
            moved[firstChunk + i] = static_cast<char>(edge.offset >> (24 - 8 * i));
        auto contents = readMp4Contents(moved);
        EXPECT_EQ(contents.whole, edge.whole) << edge.name << ": " << contents.problem;
        if (!edge.whole) {
            EXPECT_EQ(contents.problem, "a track's data lies outside the media data") << edge.name;
        }
    }
}

TEST(Mp4ContentsTest, WholeFilesAndTheirTracks) {
    struct Case {
        const char* file;
        bool fragmented;
        bool knowsLength;
    };
    for (auto [file, fragmented, knowsLength] :
         {Case{"whole.mp4", false, true}, Case{"fast.mp4", false, true},
          Case{"fragmented.mp4", true, false}}) {
        auto contents = readMp4Contents(fixture(file));
        ASSERT_TRUE(contents.whole) << file << ": " << contents.problem;
        EXPECT_EQ(contents.fragmented, fragmented) << file;
        EXPECT_EQ(contents.seconds.has_value(), knowsLength) << file;
        if (knowsLength) {
            EXPECT_NEAR(*contents.seconds, 2.0, 0.05) << file;
        }
        ASSERT_GE(contents.tracks.size(), 1u) << file;
        EXPECT_EQ(contents.tracks[0].kind, StreamKind::Video) << file;
        EXPECT_EQ(contents.tracks[0].codec, "h264") << file;
    }
    auto whole = readMp4Contents(fixture("whole.mp4"));
    ASSERT_EQ(whole.tracks.size(), 2u);
    EXPECT_EQ(whole.tracks[1].kind, StreamKind::Audio);
    EXPECT_EQ(whole.tracks[1].codec, "aac"); // told apart from MP3 by the descriptor
    EXPECT_EQ(whole.tracks[1].language, "ger");
    EXPECT_EQ(whole.tracks[0].language, "und");
    ASSERT_TRUE(whole.tracks[1].seconds);
    EXPECT_NEAR(*whole.tracks[1].seconds, 2.0, 0.15); // AAC's priming samples
}

// tracks.mp4: h264, aac (ger), a text subtitle (chi), chapters, two timecode tracks and a cover.
TEST(Mp4ContentsTest, ChaptersTimecodeSubtitlesAndCover) {
    auto contents = readMp4Contents(fixture("tracks.mp4"));
    ASSERT_TRUE(contents.whole) << contents.problem;
    EXPECT_TRUE(contents.hasCover);
    struct Expected {
        StreamKind kind;
        const char* codec;
        const char* language;
        bool chapters;
        bool timecode;
    };
    const Expected kTracks[] = {
        {StreamKind::Video, "h264", "und", false, false},
        {StreamKind::Audio, "aac", "ger", false, false},
        {StreamKind::Subtitle, "mov_text", "chi", false, false},
        {StreamKind::Data, "bin_data", "eng", true, false},
        {StreamKind::Data, "tmcd", "eng", false, true},
        {StreamKind::Data, "tmcd", "eng", false, true},
    };
    ASSERT_EQ(contents.tracks.size(), std::size(kTracks));
    for (std::size_t i = 0; i < std::size(kTracks); ++i) {
        const auto& track = contents.tracks[i];
        EXPECT_EQ(track.kind, kTracks[i].kind) << i;
        EXPECT_EQ(track.codec, kTracks[i].codec) << i;
        EXPECT_EQ(track.language, kTracks[i].language) << i;
        EXPECT_EQ(track.chapters, kTracks[i].chapters) << i;
        EXPECT_EQ(track.timecode, kTracks[i].timecode) << i;
    }
}

// Found by fuzzing: a sound's sample entry that ends right after "esds" made the descriptor's
// reading run past the entry and end the program.
TEST(Mp4ContentsTest, ADescriptorCutShortIsNoCrash) {
    auto handler = mp4Box("hdlr", std::string(8, '\0') + "soun" + std::string(12, '\0'));
    auto entry = mp4Box("mp4a", std::string(28, '\0') + "esds");
    auto sampleTable = mp4Box("stbl", mp4Box("stsd", std::string(8, '\0') + entry));
    auto track = mp4Box("trak", mp4Box("mdia", handler + mp4Box("minf", sampleTable)));
    auto file = mp4Box("ftyp", "isom") + mp4Box("mdat", "") + mp4Box("moov", track);
    auto contents = readMp4Contents(file);
    ASSERT_TRUE(contents.whole) << contents.problem;
    ASSERT_EQ(contents.tracks.size(), 1u);
    EXPECT_EQ(contents.tracks[0].kind, StreamKind::Audio);
    EXPECT_EQ(contents.tracks[0].sampleEntry, "mp4a");
    EXPECT_EQ(contents.tracks[0].codec, ""); // unknown, not guessed
}

TEST(Mp4ContentsTest, ReadsFromDiskWithoutLoadingTheMediaData) {
    auto path = std::string(ZIDURAVEV_MP4_FIXTURES) + "/whole.mp4";
    std::size_t bytesRead = 0;
    std::ifstream file(path, std::ios::binary);
    auto contents =
        readMp4Contents(18971, [&](std::uint64_t offset, std::size_t length, char* into) {
            bytesRead += length;
            file.seekg(static_cast<std::streamoff>(offset));
            return static_cast<bool>(file.read(into, static_cast<std::streamsize>(length)));
        });
    EXPECT_TRUE(contents.whole);
    EXPECT_LT(bytesRead, 17198u / 4); // headers and the movie box, not the media data
    EXPECT_TRUE(readMp4File(path).whole);
    EXPECT_FALSE(readMp4File(path + ".missing").whole);
}

} // namespace
