// A folder stands for the videos inside it, in the order a person reads names.
#include "FolderContents.h"

#include "Utf8Path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace ziduravev;
namespace fs = std::filesystem;

namespace {

// Covers three pieces of the folder-scanning code. naturalLess orders names by comparing runs of
// digits as numbers. isVideoFileName decides by the last extension, ignoring case. videosInFolder
// walks a real temporary tree built by the VideosInFolder fixture and splits what it finds into
// videos to convert and files that are already MP4. Paths pass through pathFromUtf8 and
// utf8FromPath, so non-ASCII names such as 片库.2024 are written and compared the same way on every
// platform. Expected paths are built with at(), which uses native separators to match what the
// scan returns.
TEST(NaturalLess, ReadsRunsOfDigitsAsNumbers) {
    std::vector<std::string> names{"ep10.mkv", "Ep2.mkv",   "ep1.mkv", "ep02b.mkv",
                                   "a.mkv",    "ep100.mkv", "ep9.mkv"};
    std::sort(names.begin(), names.end(), naturalLess);
    // Case is ignored and "02" reads as the number 2, so Ep2 and ep02b sit between ep1 and ep9,
    // and ep10 and ep100 follow ep9.
    EXPECT_EQ(names, (std::vector<std::string>{"a.mkv", "ep1.mkv", "Ep2.mkv", "ep02b.mkv",
                                               "ep9.mkv", "ep10.mkv", "ep100.mkv"}));
    // Equal names must not compare as less than each other, which std::sort requires of its
    // comparator.
    EXPECT_FALSE(naturalLess("x", "x"));
}

TEST(IsVideoFileName, KnowsVideoContainersInAnyCase) {
    for (auto name : {"a.mkv", "b.MP4", "c.ts", "d.m2ts", "e.WebM", "f.rmvb", "my.film.avi"})
        EXPECT_TRUE(isVideoFileName(name)) << name;
    // What cameras, discs, phones and old players write.
    for (auto extension :
         {"3g2", "3gp",  "amv", "asf", "divx", "dv",  "f4v", "flv", "m2t", "m4v", "mod",
          "mov", "mpeg", "mpg", "mts", "mxf",  "ogv", "qt",  "tod", "vob", "wmv", "wtv"})
        EXPECT_TRUE(isVideoFileName(std::string("clip.") + extension)) << extension;
    // "mkv" has no dot, ".mkv" is only a dot-led name, "x." has an empty extension, and in
    // "x.mkv.part" only the last extension counts.
    for (auto name : {"notes.txt", "cover.jpg", "song.mp3", "mkv", ".mkv", "x.", "x.mkv.part"})
        EXPECT_FALSE(isVideoFileName(name)) << name;
}

class VideosInFolder : public testing::Test {
protected:
    void SetUp() override {
        // A random suffix keeps parallel runs of this suite from sharing a tree.
        root_ = fs::temp_directory_path() /
                ("ziduravev-folder-" + std::to_string(std::random_device()()));
        // Removes anything left behind by an earlier run that drew the same number.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void touch(const std::string& relative) {
        auto path = root_ / pathFromUtf8(relative);
        fs::create_directories(path.parent_path());
        // Writes one byte, so each entry is a regular file that is not empty.
        std::ofstream(path) << "x";
    }
    std::string at(const std::string& relative) const {
        // make_preferred turns separators into the platform's own, the form in which
        // videosInFolder returns paths.
        return utf8FromPath((root_ / pathFromUtf8(relative)).make_preferred());
    }
    fs::path root_;
};

// The expectations show that the scan skips names starting with a dot, both files and folders,
// including a run's private folder. It descends into a folder even when its name looks like a
// video, and it follows no link. It lists videos in natural order, with files before the contents
// of sub-folders.
TEST_F(VideosInFolder, TakesVideosOfEveryFolderAndPassesOverTheRest) {
    touch("ep10.mkv");
    touch("ep2.mkv");
    touch("readme.txt");
    touch(".hidden.mkv");
    touch(".clip.ziduravev-12-abc-xyz/clip.mp4"); // a private folder of a run
    touch(".git/objects.mkv");
    touch("season 1/b.avi");
    touch("season 1/a.avi");
    touch("片库.2024/x.mp4");
    fs::create_directories(root_ / "folder.mkv"); // a folder named like a file
    touch("folder.mkv/inside.webm");
    // The error_code overload keeps the test running where symlinks cannot be created, instead of
    // throwing.
    std::error_code noLinks; // a link that leads back up is never followed, where links exist
    fs::create_directory_symlink(root_, root_ / "loop", noLinks);

    auto found = videosInFolder(utf8FromPath(root_));
    EXPECT_EQ(found.videos,
              (std::vector<std::string>{at("ep2.mkv"), at("ep10.mkv"), at("folder.mkv/inside.webm"),
                                        at("season 1/a.avi"), at("season 1/b.avi")}));
    EXPECT_EQ(found.alreadyMp4, std::vector<std::string>{at("片库.2024/x.mp4")});
}

// A phone's folder converted again and again stays as it was: its MP4s, and the results of its
// other videos, are never sources. The results are not even named.
TEST_F(VideosInFolder, LeavesOutWhatIsMp4Already) {
    // "a (1).mp4", "b (2).mp4" and "f.MP4" are results of a.mkv, b.avi and f.MKV, so they appear
    // in neither list. "d (x).mp4" and "e (1) (1).mp4" do not match any source's numbered name, so
    // they count as already MP4, and h.M4V counts as MP4 too.
    for (auto name : {"a.mkv", "a.mp4", "a (1).mp4", "b.avi", "b (2).mp4", "c.mp4", "d (x).mp4",
                      "e.ts", "e (1) (1).mp4", "f.MKV", "f.MP4", "g.mp4.mkv", "sub/a.mp4",
                      "VID_1.MP4", "clip_MP4.MP4", "h.M4V"})
        touch(name);
    auto found = videosInFolder(utf8FromPath(root_));
    EXPECT_EQ(found.videos, (std::vector<std::string>{at("a.mkv"), at("b.avi"), at("e.ts"),
                                                      at("f.MKV"), at("g.mp4.mkv")}));
    EXPECT_EQ(found.alreadyMp4,
              (std::vector<std::string>{at("c.mp4"), at("clip_MP4.MP4"), at("d (x).mp4"),
                                        at("e (1) (1).mp4"), at("h.M4V"), at("VID_1.MP4"),
                                        at("sub/a.mp4")}));
}

// A folder that does not exist gives two empty lists, the same as an empty folder, with no error.
TEST_F(VideosInFolder, AnEmptyOrMissingFolderHoldsNone) {
    for (const auto& folder : {root_, root_ / "missing"}) {
        auto found = videosInFolder(utf8FromPath(folder));
        EXPECT_TRUE(found.videos.empty() && found.alreadyMp4.empty());
    }
}

} // namespace
