#pragma once

// File-name rules of the Windows shell, for either path style. Windows style takes "\", "/" and
// ":" as separators; POSIX style only "/". Scanning goes by characters, so a separator, dot or
// space byte inside a multi-byte character is never taken for one.

#include <string>
#include <string_view>

namespace ziduravev {

enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

bool isPathSeparator(char byte, PathStyle style);

// The last component of the path: what follows the last separator that is not the path's final
// character. "D:\films\" gives "films\".
std::string lastPathComponent(std::string_view path, PathStyle style = kNativePathStyle);

// The last component's part from its last dot to the end, unless a space follows that dot;
// otherwise empty. "clip.avi" gives ".avi"; "clip.a v" and "films.old\clip" give "".
std::string extensionOf(std::string_view path, PathStyle style = kNativePathStyle);

// The file name, with or without its extension; empty when the name ends in a separator.
std::string fileNameOf(std::string_view path, bool keepExtension,
                       PathStyle style = kNativePathStyle);

// The leading part of the path up to and including its last separator; empty when none.
std::string directoryOf(std::string_view path, PathStyle style = kNativePathStyle);

} // namespace ziduravev
