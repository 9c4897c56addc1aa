#include "Utf8Text.h"

namespace ziduravev {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Range {
    unsigned char low, high;
};

// How many bytes a sequence with this lead byte has, and the range its second byte must lie in
// (which rules out overlong forms, surrogates and values past U+10FFFF); 0 for a bad lead.
int sequenceLength(unsigned char lead, Range& second) {
    second = {0x80, 0xBF};
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0)
            second = {0xA0, 0xBF};
        else if (lead == 0xED)
            second = {0x80, 0x9F};
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0)
            second = {0x90, 0xBF};
        else if (lead == 0xF4)
            second = {0x80, 0x8F};
        return 4;
    }
    return 0;
}

} // namespace

std::string utf8ToAnsi(const ByteBuffer& body) {
    std::string text;
    text.reserve(body.size());
    std::size_t at = 0;
    while (at < body.size()) {
        unsigned char lead = body[at];
        if (lead == 0)
            break;
        if (lead < 0x80) {
            text.push_back(static_cast<char>(lead));
            ++at;
            continue;
        }
        Range second{};
        int length = sequenceLength(lead, second);
        int valid = length == 0 ? 0 : 1;
        while (valid > 0 && valid < length && at + valid < body.size()) {
            unsigned char next = body[at + valid];
            auto range = valid == 1 ? second : Range{0x80, 0xBF};
            if (next < range.low || next > range.high)
                break;
            ++valid;
        }
        if (length != 0 && valid == length) {
            text.append(reinterpret_cast<const char*>(&body[at]), length);
            at += length;
        } else {
            text.append(kReplacement);
            at += valid > 0 ? valid : 1;
        }
    }
    return text;
}

} // namespace ziduravev
