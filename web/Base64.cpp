/*
 * Encodes bytes as standard padded Base64. Each three bytes become four characters, six bits at a
 * time, and one or two leftover bytes are zero-filled and padded with '=' to four.
 */
#include "Base64.h"

namespace ziduravev {

std::string base64Encode(const ByteBuffer& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        unsigned group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text.push_back(kAlphabet[(group >> shift) & 0x3F]);
    }
    auto rest = bytes.size() - at;
    if (rest > 0) {
        // One byte "M" (0x4D) gives the six-bit values 19 and 16, so "TQ==".
        unsigned group = bytes[at] << 16 | (rest == 2 ? bytes[at + 1] << 8 : 0);
        text.push_back(kAlphabet[(group >> 18) & 0x3F]);
        text.push_back(kAlphabet[(group >> 12) & 0x3F]);
        text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        text.push_back('=');
    }
    return text;
}

} // namespace ziduravev
