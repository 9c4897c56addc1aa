/*
 * Finds the video files under a folder for conversion. Names are classed by extension and compared
 * in natural order. Folders are walked depth first: each folder's files are sorted, split into
 * videos and MP4s, and reported before its sub-folders are entered. MP4s that are earlier results
 * beside their source are dropped, and videosInFolder gathers the walk into one pair of lists.
 */
#include "FolderContents.h"

#include "Text.h"
#include "Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>

namespace ziduravev {
namespace {

// Video containers FFmpeg's demuxers read, by their usual extensions.
constexpr std::string_view kVideoExtensions[] = {
    "3g2",  "3gp",  "amv",  "asf", "avi",  "avs", "bik",  "divx", "dv",   "dvr-ms", "f4v",   "flv",
    "h264", "h265", "hevc", "ivf", "m1v",  "m2t", "m2ts", "m2v",  "m4v",  "mj2",    "mjpeg", "mkv",
    "mod",  "mov",  "mp4",  "mpe", "mpeg", "mpg", "mts",  "mxf",  "nsv",  "nut",    "ogm",   "ogv",
    "qt",   "rm",   "rmvb", "swf", "tod",  "trp", "ts",   "vob",  "webm", "wmv",    "wtv",   "y4m"};

// Only ASCII A to Z fold, so UTF-8 bytes of other letters pass unchanged.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHidden(const std::filesystem::path& path) {
    auto name = utf8FromPath(path.filename());
    return name.starts_with('.');
}

// "x.mp4" or "x (2).mp4" beside "x.mkv": what converting x.mkv wrote, so no source of its own.
// Without this, converting a folder again would convert its earlier results as well.
bool isResultOfAnother(const std::string& name, const std::vector<std::string>& names) {
    auto lower = lowerAscii(name);
    if (!lower.ends_with(".mp4"))
        return false;
    auto stem = name.substr(0, name.size() - 4);
    // A stem ending in " (N)", with at least one digit and only digits inside, loses it: "x (2)"
    // gives "x", while "x ()" or "x (a)" stay as they are.
    if (stem.ends_with(')')) { // a numbered result: "x (2)"
        auto open = stem.rfind(" (");
        if (open != std::string::npos && open + 2 < stem.size() - 1 &&
            std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(open) + 2, stem.end() - 1,
                        isDigit))
            stem = stem.substr(0, open);
    }
    // The name is a result when another, non-MP4 name has exactly the stem before its last dot: "x
    // (2).mp4" beside "x.mkv" matches, but beside "X.mkv" it does not.
    return std::any_of(names.begin(), names.end(), [&](const std::string& other) {
        auto dot = other.rfind('.');
        return other != name && dot != std::string::npos && other.compare(0, dot, stem) == 0 &&
               dot == stem.size() && !lowerAscii(other).ends_with(".mp4");
    });
}

} // namespace

bool isVideoFileName(std::string_view name) {
    auto dot = name.rfind('.');
    // The extension follows the last dot; a name that only starts with one, such as ".mkv", has
    // none.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    auto extension = lowerAscii(name.substr(dot + 1));
    return std::find(std::begin(kVideoExtensions), std::end(kVideoExtensions), extension) !=
           std::end(kVideoExtensions);
}

bool isMp4FileName(std::string_view name) {
    auto lower = lowerAscii(name);
    // The size check rejects a bare ".mp4" or ".m4v".
    return (lower.ends_with(".mp4") || lower.ends_with(".m4v")) && lower.size() > 4;
}

bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            auto startA = i, startB = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            auto numberA = a.substr(startA, i - startA);
            auto numberB = b.substr(startB, j - startB);
            // Leading zeros do not make a number larger.
            while (numberA.size() > 1 && numberA.front() == '0')
                numberA.remove_prefix(1);
            while (numberB.size() > 1 && numberB.front() == '0')
                numberB.remove_prefix(1);
            // With leading zeros stripped, a longer digit run is larger; runs of equal length
            // compare by characters. So "2" comes before "10", and "007" equals "7".
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (numberA != numberB)
                return numberA < numberB;
            continue;
        }
        auto ca = lowerAscii(a.substr(i, 1)).front();
        auto cb = lowerAscii(b.substr(j, 1)).front();
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        ++i;
        ++j;
    }
    // When one name runs out first, the one with fewer characters left sorts first, so "clip"
    // precedes "clip2".
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // Raw bytes break the tie, so "Clip" and "clip" still have a fixed order and sorting is
    // deterministic.
    return a < b; // equal but for case or zeros: any fixed order
}

void walkVideosInFolder(std::string_view folder, const std::function<void(FolderVideos)>& found,
                        const std::function<bool()>& stopped) {
    namespace fs = std::filesystem;
    // Checked once per folder, before it is read: a stop takes effect at the next folder.
    if (stopped())
        return;
    std::vector<std::string> names; // the folder's own videos
    FolderVideos files;
    std::vector<std::string> folders;
    std::error_code error;
    // A read error ends this folder's listing quietly; the entries read before it still count.
    for (fs::directory_iterator entry(pathFromUtf8(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        const auto& path = entry->path();
        if (isHidden(path))
            continue;
        std::error_code typeError;
        // is_directory follows the link, so links to folders are skipped while links to files are
        // taken as files.
        if (entry->is_symlink(typeError) && entry->is_directory(typeError))
            continue; // a link to a folder may lead back up: never followed
        if (entry->is_directory(typeError))
            folders.push_back(utf8FromPath(path));
        else if (entry->is_regular_file(typeError) &&
                 isVideoFileName(utf8FromPath(path.filename())))
            names.push_back(utf8FromPath(path.filename()));
    }
    for (const auto& name : names) {
        // Checked against every video name of this folder, MP4s among them.
        if (isResultOfAnother(name, names))
            continue;
        auto path = utf8FromPath(pathFromUtf8(folder) / pathFromUtf8(name));
        (isMp4FileName(name) ? files.alreadyMp4 : files.videos).push_back(std::move(path));
    }
    auto byName = [](const std::string& a, const std::string& b) { return naturalLess(a, b); };
    std::sort(files.videos.begin(), files.videos.end(), byName);
    std::sort(files.alreadyMp4.begin(), files.alreadyMp4.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    // A folder with neither kind reports nothing, though its sub-folders are still walked.
    if (!files.videos.empty() || !files.alreadyMp4.empty())
        found(std::move(files));
    for (const auto& sub : folders)
        walkVideosInFolder(sub, found, stopped);
}

FolderVideos videosInFolder(std::string_view folder) {
    FolderVideos all;
    walkVideosInFolder(
        folder,
        [&all](FolderVideos found) {
            // Each folder's lists are moved onto the ends, so the result keeps the walk's order.
            for (auto [from, to] : {std::pair{&found.videos, &all.videos},
                                    std::pair{&found.alreadyMp4, &all.alreadyMp4}})
                to->insert(to->end(), std::make_move_iterator(from->begin()),
                           std::make_move_iterator(from->end()));
        },
        [] { return false; });
    return all;
}

} // namespace ziduravev
