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

// The video files in the folder and its sub-folders, as full paths, each folder's files in
// natural order before its sub-folders'. Hidden files and folders (a leading dot; this program's
// private folders are such) and links to folders are passed over, and so is an "x.mp4" or
// "x (N).mp4" beside a video "x.<other extension>": that video's result, not a source.
std::vector<std::string> videosInFolder(std::string_view folder);

// The same walk, handing over each folder's videos as soon as that folder is read, until
// `stopped` says so: for a walk that must not hold up a window.
void walkVideosInFolder(std::string_view folder,
                        const std::function<void(std::vector<std::string>)>& found,
                        const std::function<bool()>& stopped);

} // namespace ziduravev
