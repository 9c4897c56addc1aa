#pragma once

// What a dropped or named folder stands for: the videos inside it and its sub-folders.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

// Whether a file name ends in an extension of a video container FFmpeg reads (letter case
// ignored): ".mkv", ".mp4", ".avi", ".ts", ...
bool isVideoFileName(std::string_view name);

// "clip2" before "clip10": runs of digits compare as numbers, the rest byte by byte with ASCII
// letters folded.
bool naturalLess(std::string_view a, std::string_view b);

// Whether a file name ends in ".mp4" or ".m4v" (letter case ignored): a file that is MP4 already.
bool isMp4FileName(std::string_view name);

// What a folder holds for a conversion, as full paths.
struct FolderVideos {
    std::vector<std::string> videos;     // to convert
    std::vector<std::string> alreadyMp4; // left out, and said so: converting adds nothing
};

// The video files in the folder and its sub-folders, each folder's files in natural order
// before its sub-folders'. Hidden files and folders (a leading dot; this program's private
// folders are such) and links to folders are passed over. MP4 files are left out: a phone's
// recordings, and this program's own results, which an "x.mp4" or "x (N).mp4" beside a video
// "x.<other extension>" is and which is not even said.
FolderVideos videosInFolder(std::string_view folder);

// The same walk, handing over each folder's findings as soon as that folder is read, until
// `stopped` says so: for a walk that must not hold up a window.
void walkVideosInFolder(std::string_view folder, const std::function<void(FolderVideos)>& found,
                        const std::function<bool()>& stopped);

} // namespace ziduravev
