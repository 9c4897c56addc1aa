#pragma once

#include <cstdint>
#include <string>

namespace ziduravev::test {

// An MP4 box: its size (big-endian, header included), its type, its body.
inline std::string mp4Box(const char* type, const std::string& body) {
    auto size = static_cast<std::uint32_t>(8 + body.size());
    std::string bytes{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                      static_cast<char>(size >> 8), static_cast<char>(size)};
    return bytes + type + body;
}

} // namespace ziduravev::test
