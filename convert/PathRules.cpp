/*
 * Splits paths into directory, last component, name and extension by scanning characters and
 * skipping bytes that continue a multi-byte character. Each function uses the separator set of the
 * given style.
 */
#include "PathRules.h"

#include "Text.h"

namespace ziduravev {

bool isPathSeparator(char byte, PathStyle style) {
    if (style == PathStyle::Posix)
        return byte == '/';
    return byte == '\\' || byte == '/' || byte == ':';
}

std::string lastPathComponent(std::string_view path, PathStyle style) {
    std::size_t componentStart = 0;
    // The loop stops before the final byte, so a trailing separator stays in the component: in
    // "D:\films\" the last separator counted is the "\" after ":", giving "films\".
    for (std::size_t at = 0; at + 1 < path.size(); ++at) {
        if (isCharacterStart(static_cast<unsigned char>(path[at])) &&
            isPathSeparator(path[at], style))
            componentStart = at + 1;
    }
    return std::string(path.substr(componentStart));
}

std::string extensionOf(std::string_view path, PathStyle style) {
    std::size_t dot = std::string_view::npos;
    for (std::size_t at = 0; at < path.size(); ++at) {
        if (!isCharacterStart(static_cast<unsigned char>(path[at])))
            continue;
        if (path[at] == '.')
            dot = at;
        else if (path[at] == ' ' || isPathSeparator(path[at], style))
            dot = std::string_view::npos;
    }
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string fileNameOf(std::string_view path, bool keepExtension, PathStyle style) {
    auto name = lastPathComponent(path, style);
    // A component ending in a separator comes from a path ending in one, so there is no file name.
    if (!name.empty() && isPathSeparator(name.back(), style))
        return {};
    if (keepExtension)
        return name;
    // Drops the extension's length from the end of the name: "clip.avi" less ".avi" gives "clip".
    return leftBytes(name, textLength(name) - textLength(extensionOf(name, style)));
}

std::string directoryOf(std::string_view path, PathStyle style) {
    // Scans back from the end, so a trailing separator counts: "D:\films\" gives the whole path.
    for (std::size_t at = path.size(); at-- > 0;) {
        if (isCharacterStart(static_cast<unsigned char>(path[at])) &&
            isPathSeparator(path[at], style))
            return std::string(path.substr(0, at + 1));
    }
    return {};
}

} // namespace ziduravev
