/*
 * Parameterised GoogleTest suites check findText, findTextBackward, replaceText and splitText
 * against tables of cases, and plain tests cover trimming, byte slicing, small conversions and
 * ByteBuffer helpers. Positions are 1-based byte offsets, and -1 means not found. The multi-byte
 * cases check that a match can only begin at a character's first byte, never at a continuation
 * byte.
 */
#include "Text.h"

#include "ByteBuffer.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

// "视" is E8 A7 86 and "频" is E9 A2 91: both hold bytes that also occur as ASCII-range
// patterns would not, so the multi-byte cases below use characters whose continuation bytes
// equal the bytes being searched for.
const std::string kShi = "\xE8\xA7\x86"; // 视
const std::string kPin = "\xE9\xA2\x91"; // 频

// Each field is one argument, plus a name that labels the test instance. `start` is a 1-based byte
// position, and `expected` is the 1-based hit, or -1.
struct FindCase {
    const char* name;
    std::string text;
    std::string sub;
    int start;
    bool ignoreCase;
    int expected;
};

// GoogleTest prints the parameter in failure messages; printing only the name keeps raw multi-byte
// text out of them.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FindTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, FindsFirstOccurrenceAtCharacterStart) {
    const auto& c = GetParam();
    EXPECT_EQ(findText(c.text, c.sub, c.start, c.ignoreCase), c.expected);
}

// The last lambda names each instance after its case, so case names must stay unique and be valid
// identifiers. In "fromStart", starting at 3 skips the match at 2 and finds the one at 5. In
// "multiByteFound", kPin begins at byte 5, which is 1 plus the 3 bytes of kShi plus 1. In
// "startInsideCharacterSkipsIt", start 2 lands inside the first kShi, so the next character start,
// 4, is the hit. "ignoreCaseOnlyAsciiLetters" checks that '[' and '{' are not folded even though
// they differ by 32, like 'A' and 'a'.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    testing::Values(FindCase{"plain", "abcabc", "bc", 1, false, 2},
                    FindCase{"fromStart", "abcabc", "bc", 3, false, 5},
                    FindCase{"startBelowOneCountsAsOne", "abc", "a", -5, false, 1},
                    FindCase{"startBeyondEnd", "abc", "c", 4, false, -1},
                    FindCase{"notWhollyInside", "abc", "cd", 1, false, -1},
                    FindCase{"caseDiffers", "ABC", "b", 1, false, -1},
                    FindCase{"ignoreCase", "ABC", "b", 1, true, 2},
                    FindCase{"ignoreCaseEndingAtLastByte", "xxABC", "bc", 1, true, 4},
                    FindCase{"ignoreCaseOnlyAsciiLetters", "[", "{", 1, true, -1},
                    FindCase{"emptySubInNonEmptyPart", "abc", "", 2, false, 1},
                    FindCase{"emptySubBeyondEnd", "abc", "", 4, false, -1},
                    FindCase{"emptySubEmptyText", "", "", 1, false, -1},
                    FindCase{"emptyText", "", "a", 1, false, -1},
                    FindCase{"multiByteFound", "a" + kShi + kPin, kPin, 1, false, 5},
                    // The byte A7 is inside 视: never a candidate position.
                    FindCase{"patternInsideCharacter", kShi + "x", "\xA7\x86", 1, false, -1},
                    FindCase{"startInsideCharacterSkipsIt", kShi + kShi, kShi, 2, false, 4}),
    [](const auto& info) { return std::string(info.param.name); });

class FindTextBackwardTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextBackwardTest, FindsLastOccurrenceBeforeStart) {
    const auto& c = GetParam();
    EXPECT_EQ(findTextBackward(c.text, c.sub, c.start, c.ignoreCase), c.expected);
}

// A backward match must end before `start`. In "abcabc", start 7 is one past the end and finds 5,
// while start 6 excludes the match at bytes 5 and 6 and gives 2. A start of 99 is clamped to 7.
// With an empty sub, the expected hit is 1 for start 2 and -1 for start 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextBackwardTest,
    testing::Values(FindCase{"wholeText", "abcabc", "bc", 7, false, 5},
                    FindCase{"mustEndBeforeStart", "abcabc", "bc", 6, false, 2},
                    FindCase{"startBeyondEndClamps", "abcabc", "bc", 99, false, 5},
                    FindCase{"startAtOne", "abc", "a", 1, false, -1},
                    FindCase{"ignoreCase", "xAx", "a", 4, true, 2},
                    FindCase{"emptySub", "abc", "", 2, false, 1},
                    FindCase{"emptySubNothingBefore", "abc", "", 1, false, -1},
                    FindCase{"patternInsideCharacter", "x" + kShi, "\xA7\x86", 5, false, -1},
                    FindCase{"backslashBeforeCharacter", "a\\" + kShi, "\\", 6, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindTextBackward, DefaultStartIsPastTheEnd) {
    // With no start given, the search covers the whole text. The backslashes sit at bytes 3 and 9,
    // and the last one, 9, wins.
    EXPECT_EQ(findTextBackward("D:\\films\\clip.avi", "\\"), 9);
    EXPECT_EQ(findTextBackward("", "\\"), -1);
}

// Here the flag is caseSensitive, the opposite sense of FindCase's ignoreCase. `count` limits the
// replacements, with kUnlimited meaning all of them.
struct ReplaceCase {
    const char* name;
    std::string text, sub, replacement;
    int start, count;
    bool caseSensitive;
    std::string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceTextTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTest, Replaces) {
    const auto& c = GetParam();
    EXPECT_EQ(replaceText(c.text, c.sub, c.replacement, c.start, c.count, c.caseSensitive),
              c.expected);
}

// Text inserted by a replacement is never searched again. "aaa" with "a" replaced by "aa" gives
// six a's, and "aaaa" with "aa" replaced by "b" matches at 1 and 3 to give "bb". With count 2,
// only the first two dashes of "a-b-c-d" are removed. An empty sub, a start past the end, count 0,
// or a byte that is only a continuation byte leave the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTextTest,
    testing::Values(ReplaceCase{"all", "a-b-c", "-", "+", 1, kUnlimited, true, "a+b+c"},
                    ReplaceCase{"noRescan", "aaa", "a", "aa", 1, kUnlimited, true, "aaaaaa"},
                    ReplaceCase{"noOverlap", "aaaa", "aa", "b", 1, kUnlimited, true, "bb"},
                    ReplaceCase{"resumesAfterReplacement", "abab", "ab", "ba", 1, kUnlimited, true,
                                "baba"},
                    ReplaceCase{"fromStart", "a-b-c", "-", "+", 3, kUnlimited, true, "a-b+c"},
                    ReplaceCase{"count", "a-b-c-d", "-", "", 1, 2, true, "abc-d"},
                    ReplaceCase{"countZero", "a-b", "-", "+", 1, 0, true, "a-b"},
                    ReplaceCase{"startBeyondEnd", "a-b", "-", "+", 4, kUnlimited, true, "a-b"},
                    ReplaceCase{"emptySub", "abc", "", "+", 1, kUnlimited, true, "abc"},
                    ReplaceCase{"emptyText", "", "a", "+", 1, kUnlimited, true, ""},
                    ReplaceCase{"caseSensitive", "Cookie: cookie:", "cookie:", "", 1, kUnlimited,
                                true, "Cookie: "},
                    ReplaceCase{"caseInsensitive", "Cookie: COOKIE:b", "cookie:", "", 1, kUnlimited,
                                false, " b"},
                    ReplaceCase{"insideCharacterUntouched", kShi + "b", "\xA7\x86", "!", 1,
                                kUnlimited, true, kShi + "b"},
                    ReplaceCase{"strayContinuationByteIsNoCandidate", "a\xA7", "\xA7", "!", 1,
                                kUnlimited, true, "a\xA7"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    std::string text, delimiter;
    int maxCount;
    TextList expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, Splits) {
    const auto& c = GetParam();
    EXPECT_EQ(splitText(c.text, c.delimiter, c.maxCount), c.expected);
}

// A trailing delimiter adds no empty last piece, but a leading one does: "," alone gives one empty
// piece, while empty text gives none. With maxCount 2, "a,b,c" keeps "a" and "b" and drops the
// rest. The byte 86 ends kShi, so it is no delimiter there.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    testing::Values(SplitCase{"emptyPieceKept", "a,,b", ",", kUnlimited, {"a", "", "b"}},
                    SplitCase{"trailingDelimiter", "a,b,", ",", kUnlimited, {"a", "b"}},
                    SplitCase{"leadingDelimiter", ",a", ",", kUnlimited, {"", "a"}},
                    SplitCase{"onlyDelimiter", ",", ",", kUnlimited, {""}},
                    SplitCase{"emptyText", "", ",", kUnlimited, {}},
                    SplitCase{"emptyDelimiter", "a,b", "", kUnlimited, {"a,b"}},
                    SplitCase{"multiByteDelimiter", "a\r\nb\r\n", "\r\n", kUnlimited, {"a", "b"}},
                    SplitCase{"maxCount", "a,b,c", ",", 2, {"a", "b"}},
                    SplitCase{
                        "delimiterInsideCharacter", kShi + "b", "\x86", kUnlimited, {kShi + "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only ASCII spaces and the full-width space are removed; tab, CR and LF stay.
TEST(TrimSpaces, StripsAsciiAndFullWidthSpacesOnly) {
    const std::string fullWidth = "\xE3\x80\x80";
    EXPECT_EQ(trimSpaces("  a b  "), "a b");
    EXPECT_EQ(trimSpaces(fullWidth + " a" + fullWidth), "a");
    EXPECT_EQ(trimSpaces("\ta\r\n "), "\ta\r\n");
    EXPECT_EQ(trimSpaces("   "), "");
    EXPECT_EQ(trimSpaces(""), "");
}

// midBytes takes a 1-based start and a length. Start 0 gives empty text rather than being raised
// to 1, unlike findText's start, and a length that runs past the end is cut, as in "ef".
TEST(ByteSlices, ClipAtBothEnds) {
    EXPECT_EQ(leftBytes("abc", 2), "ab");
    EXPECT_EQ(leftBytes("abc", 9), "abc");
    EXPECT_EQ(leftBytes("abc", 0), "");
    EXPECT_EQ(leftBytes("abc", -1), "");
    EXPECT_EQ(rightBytes("abc", 2), "bc");
    EXPECT_EQ(rightBytes("abc", 9), "abc");
    EXPECT_EQ(rightBytes("abc", -1), "");
    EXPECT_EQ(midBytes("abcdef", 2, 3), "bcd");
    EXPECT_EQ(midBytes("abcdef", 5, 9), "ef");
    EXPECT_EQ(midBytes("abcdef", 0, 2), "");
    EXPECT_EQ(midBytes("abcdef", 7, 2), "");
    EXPECT_EQ(midBytes("abcdef", 1, 0), "");
    EXPECT_EQ(leftBytes(kShi, 1), "\xE8"); // may split a character, as documented
    // ... where leftWholeCharacters never does.
    EXPECT_EQ(leftWholeCharacters("a" + kShi + "b", 3), "a");
    EXPECT_EQ(leftWholeCharacters("a" + kShi + "b", 4), "a" + kShi);
    EXPECT_EQ(leftWholeCharacters("a" + kShi, 9), "a" + kShi);
    EXPECT_EQ(leftWholeCharacters(kShi, 0), "");
}

TEST(SmallHelpers, FollowTheirByteRules) {
    // Lengths count bytes: kShi's 3 plus 1.
    EXPECT_EQ(textLength(kShi + "a"), 4);
    EXPECT_EQ(concatTexts({"a", "", "bc", kShi}), "abc" + kShi);
    EXPECT_EQ(toUpperAscii("abz{" + kShi), "ABZ{" + kShi);
    EXPECT_EQ(byteCode("A"), 65);
    // byteCode returns the byte as signed, so FF becomes -1 and 80 becomes -128. A position past
    // the end or below 1 gives 0.
    EXPECT_EQ(byteCode("\xFF"), -1);
    EXPECT_EQ(byteCode("\x80"), -128);
    EXPECT_EQ(byteCode("A", 2), 0);
    EXPECT_EQ(byteCode("A", 0), 0);
    // Only the low byte of the code is kept: 0x141 keeps 0x41, which is "A". 256 keeps 0, and a
    // zero byte gives empty text.
    EXPECT_EQ(charFromCode(0x141), "A");
    EXPECT_EQ(charFromCode(256), "");
    EXPECT_EQ(spaces(3), "   ");
    EXPECT_EQ(spaces(-2), "");
    EXPECT_EQ(toText(42LL), "42");
    EXPECT_EQ(toText(-7LL), "-7");
    EXPECT_EQ(toText(0.1), "0.1");
    // Doubles are printed with at most 13 significant digits, so 1/3 shows thirteen threes.
    EXPECT_EQ(toText(1.0 / 3.0), "0.3333333333333");
}

TEST(ByteBuffers, KeepZeroBytesAndReplaceWithoutRescan) {
    const ByteBuffer withZero{'a', 0, 'b'};
    EXPECT_EQ(zeroBuffer(3), (ByteBuffer{0, 0, 0}));
    EXPECT_TRUE(zeroBuffer(-1).empty());
    EXPECT_EQ(bufferLength(withZero), 3);
    EXPECT_EQ(bufferLeft(withZero, 2), (ByteBuffer{'a', 0}));
    EXPECT_EQ(bufferLeft(withZero, 7), withZero);
    EXPECT_EQ(bufferMid(withZero, 2, 5), (ByteBuffer{0, 'b'}));
    EXPECT_TRUE(bufferMid(withZero, 4, 1).empty());
    // Buffers keep zero bytes, but textFromBuffer stops at the first one, so {'a', 0, 'b'} gives
    // "a".
    EXPECT_EQ(textFromBuffer(withZero), "a");
    EXPECT_EQ(textFromBuffer(ByteBuffer{'x', 'y'}), "xy");
    EXPECT_EQ(bufferFromText("ab"), (ByteBuffer{'a', 'b'}));
    const ByteBuffer lf{'\n'}, crlf{'\r', '\n'};
    // Each LF becomes CRLF once, and the LF inside the inserted CRLF is not replaced again. An
    // empty pattern leaves the buffer unchanged.
    EXPECT_EQ(bufferReplace(ByteBuffer{'a', '\n', '\n'}, lf, crlf),
              (ByteBuffer{'a', '\r', '\n', '\r', '\n'}));
    EXPECT_EQ(bufferReplace(withZero, {}, crlf), withZero);
}

} // namespace
