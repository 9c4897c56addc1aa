#pragma once

// Length-counted byte sequences that may hold zero bytes; positions start at 1.

#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

using ByteBuffer = std::vector<unsigned char>;

ByteBuffer zeroBuffer(int n);
int bufferLength(const ByteBuffer& buffer);
ByteBuffer bufferLeft(const ByteBuffer& buffer, int n);
ByteBuffer bufferMid(const ByteBuffer& buffer, int start, int n);
ByteBuffer bufferReplace(const ByteBuffer& buffer, const ByteBuffer& from, const ByteBuffer& to);
ByteBuffer bufferFromText(std::string_view text);
// The bytes up to the first zero byte, or all of them.
std::string textFromBuffer(const ByteBuffer& buffer);

} // namespace ziduravev
