/*
 * Byte-counted, 1-based string operations over UTF-8 text. Searching, replacing and splitting
 * share matchesAt and the isCharacterStart test, so a match is only taken where a character
 * begins. Case-insensitive work folds only ASCII a–z, so multi-byte characters are compared byte
 * for byte. Out-of-range counts and positions are clamped, or give an empty result or -1, and
 * never throw.
 */
#include "Text.h"

#include <algorithm>
#include <cstdio>

namespace ziduravev {
namespace {

// trimSpaces removes these three bytes as one unit, alongside the ASCII space.
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";

// Only a–z are changed, so bytes from 0x80 up, and with them every multi-byte character, pass
// through untouched.
unsigned char foldAscii(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// The length check comes first, so a pattern running past the end of the text is a miss and never
// reads beyond it.
bool matchesAt(std::string_view text, std::size_t at, std::string_view sub, bool ignoreCase) {
    if (at + sub.size() > text.size())
        return false;
    for (std::size_t i = 0; i < sub.size(); ++i) {
        auto a = static_cast<unsigned char>(text[at + i]);
        auto b = static_cast<unsigned char>(sub[i]);
        if (ignoreCase ? foldAscii(a) != foldAscii(b) : a != b)
            return false;
    }
    return true;
}

bool isCharacterStartAt(std::string_view text, std::size_t at) {
    return isCharacterStart(static_cast<unsigned char>(text[at]));
}

int clampCount(std::string_view text, int n) {
    return std::clamp(n, 0, textLength(text));
}

} // namespace

int textLength(std::string_view text) {
    return static_cast<int>(text.size());
}

std::string concatTexts(std::initializer_list<std::string_view> pieces) {
    std::size_t total = 0;
    for (auto piece : pieces)
        total += piece.size();
    std::string result;
    result.reserve(total);
    for (auto piece : pieces)
        result.append(piece);
    return result;
}

std::string leftBytes(std::string_view text, int n) {
    return std::string(text.substr(0, clampCount(text, n)));
}

// The cut steps back over continuation bytes. For example, "a中" is 1+3 bytes; with n=2, byte 2 is
// a continuation byte, so the cut moves to 1 and the result is "a". Since n is below the length
// here, text[cut] is always in range.
std::string leftWholeCharacters(std::string_view text, int n) {
    if (n >= textLength(text))
        return std::string(text);
    int cut = n < 0 ? 0 : n;
    while (cut > 0 && !isCharacterStart(static_cast<unsigned char>(text[cut])))
        --cut;
    return leftBytes(text, cut);
}

std::string rightBytes(std::string_view text, int n) {
    // The clamp keeps the subtraction from going below zero, so an n larger than the text returns
    // the whole text.
    return std::string(text.substr(text.size() - clampCount(text, n)));
}

std::string midBytes(std::string_view text, int start, int n) {
    if (start < 1 || start > textLength(text) || n <= 0)
        return {};
    return std::string(text.substr(start - 1, n));
}

// A start below 1 counts as 1, and a start past the end gives -1 before the pattern is even looked
// at.
int findText(std::string_view text, std::string_view sub, int start, bool ignoreCase) {
    start = std::max(start, 1);
    if (start > textLength(text))
        return -1;
    if (sub.empty())
        return 1;
    auto at = static_cast<std::size_t>(start - 1);
    if (!ignoreCase) {
        // Fast path: let the library find byte matches, then keep those at character starts.
        for (at = text.find(sub, at); at != std::string_view::npos; at = text.find(sub, at + 1)) {
            if (isCharacterStartAt(text, at))
                return static_cast<int>(at) + 1;
        }
        return -1;
    }
    for (; at + sub.size() <= text.size(); ++at) {
        if (isCharacterStartAt(text, at) && matchesAt(text, at, sub, ignoreCase))
            return static_cast<int>(at) + 1;
    }
    return -1;
}

int findTextBackward(std::string_view text, std::string_view sub, int start, bool ignoreCase) {
    // For example, in "abcabc" (6 bytes), "bc" with start 7 first tries position 7−2 = 5, which
    // matches, so the result is 5. An occurrence therefore has to end before position start.
    start = std::min(start, textLength(text) + 1);
    if (start <= 1)
        return -1;
    if (sub.empty())
        return 1;
    // The occurrence must end before position `start`.
    for (int position = start - textLength(sub); position >= 1; --position) {
        auto at = static_cast<std::size_t>(position - 1);
        if (isCharacterStartAt(text, at) && matchesAt(text, at, sub, ignoreCase))
            return position;
    }
    return -1;
}

int findTextBackward(std::string_view text, std::string_view sub) {
    return findTextBackward(text, sub, textLength(text) + 1);
}

std::string replaceText(std::string_view text, std::string_view sub, std::string_view replacement,
                        int start, int count, bool caseSensitive) {
    start = std::max(start, 1);
    if (text.empty() || sub.empty() || count == 0 || start > textLength(text))
        return std::string(text);
    // Bytes before start are copied unchanged. A negative count never reaches zero and so replaces
    // every match; a positive count stops after that many.
    std::string result(text.substr(0, start - 1));
    int remaining = count;
    std::size_t at = start - 1;
    while (at < text.size()) {
        if (remaining != 0 && isCharacterStartAt(text, at) &&
            matchesAt(text, at, sub, !caseSensitive)) {
            result.append(replacement);
            at += sub.size();
            if (remaining > 0)
                --remaining;
        } else {
            result.push_back(text[at++]);
        }
    }
    return result;
}

// A trailing delimiter adds no empty last piece, while leading and doubled ones do: "a,b," gives
// ["a","b"], and ",a,,b" gives ["","a","","b"]. A maxCount drops the extra pieces instead of
// joining them: "a,b,c" with maxCount 2 gives ["a","b"].
TextList splitText(std::string_view text, std::string_view delimiter, int maxCount) {
    TextList pieces;
    if (text.empty())
        return pieces;
    if (delimiter.empty()) {
        pieces.emplace_back(text);
    } else {
        std::size_t pieceStart = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            if (isCharacterStartAt(text, at) && matchesAt(text, at, delimiter, false)) {
                pieces.emplace_back(text.substr(pieceStart, at - pieceStart));
                at += delimiter.size();
                pieceStart = at;
            } else {
                ++at;
            }
        }
        if (pieceStart < text.size())
            pieces.emplace_back(text.substr(pieceStart));
    }
    if (maxCount >= 0 && pieces.size() > static_cast<std::size_t>(maxCount))
        pieces.resize(maxCount);
    return pieces;
}

std::string trimSpaces(std::string_view text) {
    for (;;) {
        if (text.starts_with(' '))
            text.remove_prefix(1);
        else if (text.starts_with(kFullWidthSpace))
            text.remove_prefix(kFullWidthSpace.size());
        else
            break;
    }
    for (;;) {
        if (text.ends_with(' '))
            text.remove_suffix(1);
        else if (text.ends_with(kFullWidthSpace))
            text.remove_suffix(kFullWidthSpace.size());
        else
            break;
    }
    return std::string(text);
}

std::string toUpperAscii(std::string_view text) {
    std::string result(text);
    for (auto& byte : result)
        byte = static_cast<char>(foldAscii(static_cast<unsigned char>(byte)));
    return result;
}

int byteCode(std::string_view text, int position) {
    if (position < 1 || position > textLength(text))
        return 0;
    // The byte is read as signed, so bytes from 0x80 up come back negative (0xFF gives -1). A
    // position out of range gives 0.
    return static_cast<signed char>(text[position - 1]);
}

// Only the low 8 bits count, so 321 gives "A". Any code whose low byte is zero, such as 0 or 256,
// gives an empty string.
std::string charFromCode(int code) {
    auto byte = static_cast<char>(code & 0xFF);
    return byte == 0 ? std::string() : std::string(1, byte);
}

std::string spaces(int n) {
    return std::string(std::max(n, 0), ' ');
}

std::string toText(long long number) {
    return std::to_string(number);
}

std::string toText(double number) {
    char buffer[64];
    // The value is printed with up to 13 significant digits, so 1.0/3 gives "0.3333333333333" and
    // 1e20 gives "1e+20".
    std::snprintf(buffer, sizeof buffer, "%.13g", number);
    return buffer;
}

} // namespace ziduravev
