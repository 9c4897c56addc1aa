// The text helpers over arbitrary bytes: positions stay in bounds and on character starts, and
// each helper keeps the promise its name makes.
#include "FuzzCheck.h"
#include "Text.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace ziduravev;
using ziduravev::fuzz::require;

namespace {

// Positions here are 1-based byte offsets; the bounds check stops substr from throwing when a
// match would run past the end.
bool matchesAt(const std::string& text, int position, const std::string& sub, bool ignoreCase) {
    if (position < 1 || position - 1 + sub.size() > text.size())
        return false;
    auto piece = text.substr(position - 1, sub.size());
    return ignoreCase ? toUpperAscii(piece) == toUpperAscii(sub) : piece == sub;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto sub = input.ConsumeRandomLengthString(8);
    auto replacement = input.ConsumeRandomLengthString(8);
    // Start runs from below 1 to past most short texts, and count includes -1, which the split
    // check treats as no limit, so the helpers' edge handling is exercised.
    int start = input.ConsumeIntegralInRange(-3, 300);
    int count = input.ConsumeIntegralInRange(-1, 5);
    bool ignoreCase = input.ConsumeBool();
    auto text = input.ConsumeRemainingBytesAsString();
    int length = textLength(text);

    int found = findText(text, sub, start, ignoreCase);
    require(found == -1 || (found >= 1 && found <= length));
    if (found != -1 && !sub.empty()) {
        require(found >= std::max(start, 1));
        // The found position is used as a 1-based byte index, so the byte there must begin a
        // character rather than sit inside one.
        require(isCharacterStart(static_cast<unsigned char>(text[found - 1])));
        require(matchesAt(text, found, sub, ignoreCase));
    }

    int back = findTextBackward(text, sub, start, ignoreCase);
    require(back == -1 || (back >= 1 && back <= length));
    if (back != -1 && !sub.empty()) {
        // A backward match must end before the start position, or before the end when start is
        // past it: in "abcabc" with sub "bc" and start 7, a match at 5 gives 5 + 2 = 7, which
        // passes.
        require(back + textLength(sub) <= std::min(start, length + 1));
        require(isCharacterStart(static_cast<unsigned char>(text[back - 1])));
        require(matchesAt(text, back, sub, ignoreCase));
    }

    auto replaced = replaceText(text, sub, replacement, start, count, !ignoreCase);
    // Replacement must leave the text unchanged when nothing may be replaced or when a
    // case-sensitive replacement swaps a string for itself; the last argument is the opposite of
    // ignoreCase.
    if (count == 0 || sub.empty() || (sub == replacement && !ignoreCase))
        require(replaced == text);
    // Nothing before the start position changes.
    require(leftBytes(replaced, std::max(start, 1) - 1) == leftBytes(text, std::max(start, 1) - 1));

    if (!sub.empty()) {
        auto pieces = splitText(text, sub);
        std::string joined;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            joined += (i ? sub : "") + pieces[i];
        // Joining gives the text back, less one trailing delimiter.
        require(joined == text || joined + sub == text);
        // A count caps the number of pieces, and a negative count means no cap, so the result is
        // compared with the uncapped split.
        require(splitText(text, sub, count).size() <=
                (count < 0 ? pieces.size() : static_cast<std::size_t>(count)));
    }

    auto trimmed = trimSpaces(text);
    require(text.find(trimmed) != std::string::npos);
    require(!trimmed.starts_with(' ') && !trimmed.ends_with(' '));
    require(!trimmed.starts_with("\xE3\x80\x80") && !trimmed.ends_with("\xE3\x80\x80"));

    // Adding 3 to count, which runs from -1 to 5, keeps the requested length between 2 and 8, so
    // it is never negative.
    auto middle = midBytes(text, start, count + 3);
    require(middle.empty() || text.find(middle) != std::string::npos);
    // Start is clamped to the text's length: -3 gives no characters, and 300 on a 10-character
    // text gives all 10.
    require(textLength(leftBytes(text, start)) == std::clamp(start, 0, length));
    require(textLength(rightBytes(text, start)) == std::clamp(start, 0, length));
    require(byteCode(text, start) >= -128 && byteCode(text, start) <= 127);
    return 0;
}
