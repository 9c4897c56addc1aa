/*
 * Helpers for byte vectors that, unlike C strings, may hold zero bytes, with positions counted
 * from 1. Counts are clamped into range instead of failing: a negative or too-large count gives an
 * empty or whole result. textFromBuffer is the one helper that treats a zero byte as an end.
 */
#include "ByteBuffer.h"

#include <algorithm>

namespace ziduravev {

ByteBuffer zeroBuffer(int n) {
    return ByteBuffer(std::max(n, 0), 0);
}

int bufferLength(const ByteBuffer& buffer) {
    return static_cast<int>(buffer.size());
}

ByteBuffer bufferLeft(const ByteBuffer& buffer, int n) {
    auto count = std::clamp(n, 0, bufferLength(buffer));
    return ByteBuffer(buffer.begin(), buffer.begin() + count);
}

// The start is 1-based and n is cut to the bytes left. For example, "abcde" with start 4 and n 10
// gives "de". A start outside 1..length, or an n of 0 or less, gives an empty buffer.
ByteBuffer bufferMid(const ByteBuffer& buffer, int start, int n) {
    if (start < 1 || start > bufferLength(buffer) || n <= 0)
        return {};
    auto first = buffer.begin() + (start - 1);
    auto count = std::min<std::ptrdiff_t>(n, buffer.end() - first);
    return ByteBuffer(first, first + count);
}

ByteBuffer bufferReplace(const ByteBuffer& buffer, const ByteBuffer& from, const ByteBuffer& to) {
    if (from.empty())
        return buffer;
    ByteBuffer result;
    result.reserve(buffer.size());
    auto at = buffer.begin();
    // Matches are replaced left to right and never overlap. For example, "aaa" with "aa" replaced
    // by "b" gives "ba".
    while (at != buffer.end()) {
        if (static_cast<std::size_t>(buffer.end() - at) >= from.size() &&
            std::equal(from.begin(), from.end(), at)) {
            result.insert(result.end(), to.begin(), to.end());
            at += static_cast<std::ptrdiff_t>(from.size());
        } else {
            result.push_back(*at++);
        }
    }
    return result;
}

ByteBuffer bufferFromText(std::string_view text) {
    return ByteBuffer(text.begin(), text.end());
}

std::string textFromBuffer(const ByteBuffer& buffer) {
    // Everything from the first zero byte onward is dropped, so a zero-filled buffer gives an
    // empty string.
    auto end = std::find(buffer.begin(), buffer.end(), 0);
    return std::string(buffer.begin(), end);
}

} // namespace ziduravev
