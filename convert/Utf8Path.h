#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ziduravev {

// Texts are UTF-8 on every platform; std::filesystem would read a plain std::string in the
// Windows code page.
inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace ziduravev
