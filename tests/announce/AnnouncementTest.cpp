/*
 * Tests the announcement helpers: the exact bytes and sizes of the start and end markers;
 * textBetween, which cuts out the text after the first start marker up to the next end marker;
 * utf8ToAnsi, which turns a byte buffer into valid UTF-8; and titleWithAnnouncement, which joins a
 * title and an announcement. The parameterised suites name each case through PrintTo and a name
 * lambda, so a failure shows the case's name.
 */
#include "Announcement.h"

#include "Utf8Text.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

// Copied into std::string so the cases can build pages with +.
const std::string kStart(kAnnouncementStart);
const std::string kEnd(kAnnouncementEnd);

TEST(Markers, HoldTheirBackslashBytes) {
    // The escaped bytes and the sizes of 12 and 7 pin the markers exactly, so any change to them
    // fails here.
    EXPECT_EQ(kStart, std::string("pre-wrap;\x5C\x22>"));
    EXPECT_EQ(kStart.size(), 12u);
    EXPECT_EQ(kEnd, std::string("<\x5C/div>"));
    EXPECT_EQ(kEnd.size(), 7u);
}

struct BetweenCase {
    const char* name;
    std::string page;
    std::string expected;
};

void PrintTo(const BetweenCase& c, std::ostream* os) {
    *os << c.name;
}

class TextBetweenTest : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, CutsTheAnnouncementOut) {
    EXPECT_EQ(textBetween(GetParam().page, kStart, kEnd), GetParam().expected);
}

// The cases show that matching is exact and case-sensitive, that the first start marker wins, that
// the end is searched only after it, that a missing end gives an empty result, and that whatever
// lies between, spaces and markup included, comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    testing::Values(
        BetweenCase{"plain", "<div style=\\\"white-space:pre-wrap;\\\">Hello<\\/div>", "Hello"},
        BetweenCase{"firstStartMarkerWins", kStart + "one" + kEnd + kStart + "two" + kEnd, "one"},
        BetweenCase{"endSearchedAfterStart", kEnd + "x" + kStart + "two" + kEnd, "two"},
        BetweenCase{"unescapedQuote", "pre-wrap;\">Hello" + kEnd, ""},
        BetweenCase{"unescapedSlash", kStart + "Hello</div>", ""},
        BetweenCase{"otherCase", "Pre-Wrap;\\\">Hello" + kEnd, ""},
        BetweenCase{"spacesKept", kStart + " Hello " + kEnd, " Hello "},
        BetweenCase{"markupKept", kStart + "a &amp; <b>b</b> \\n" + kEnd, "a &amp; <b>b</b> \\n"},
        BetweenCase{"nothingBetween", kStart + kEnd, ""},
        BetweenCase{"noEndMarker", kStart + "Hello", ""},
        BetweenCase{"startMarkerAtTheEnd", "x" + kStart, ""}, BetweenCase{"emptyPage", "", ""},
        BetweenCase{"chinese", kStart + "新版本已发布" + kEnd, "新版本已发布"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBetween, QuoteNameStandsForADoubleQuoteAndOptionsApply) {
    EXPECT_EQ(textBetween("a=\"x\";", "=#引号", "#引号"), "x");
    // Searching from position 3 in "[a][b]" passes the first bracket and finds the one at 4, so
    // the result is "b"; the fifth argument makes the last call ignore case.
    EXPECT_EQ(textBetween("[a][b]", "[", "]", 3), "b");
    EXPECT_EQ(textBetween("<B>x</b>", "<b>", "</B>", 1, true), "x");
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::string expected;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8ToAnsiTest : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToAnsiTest, GivesValidUtf8) {
    const auto& bytes = GetParam().bytes;
    EXPECT_EQ(utf8ToAnsi(ByteBuffer(bytes.begin(), bytes.end())), GetParam().expected);
}

const std::string kFffd = "\xEF\xBF\xBD";

// Going by the expected values, a cut-off sequence becomes one replacement, while an overlong,
// surrogate or out-of-range sequence gives one replacement per byte, and a zero byte ends the
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToAnsiTest,
    testing::Values(Utf8Case{"empty", "", ""}, Utf8Case{"ascii", "Hello", "Hello"},
                    Utf8Case{"chinese", "橙舟工坊", "橙舟工坊"},
                    Utf8Case{"emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                    Utf8Case{"strayContinuation",
                             "a\x80"
                             "b",
                             "a" + kFffd + "b"},
                    Utf8Case{"truncatedAtEnd", "a\xE6\xA9", "a" + kFffd},
                    Utf8Case{"truncatedInside", "\xE6\xA9z", kFffd + "z"},
                    Utf8Case{"overlong", "\xC0\xAF", kFffd + kFffd},
                    Utf8Case{"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                    Utf8Case{"beyondUnicode", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
                    Utf8Case{"latin1", "caf\xE9!", "caf" + kFffd + "!"},
                    Utf8Case{"embeddedZero", std::string("ab\0cd", 5), "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two texts are joined with two spaces, and an empty announcement leaves the title unchanged.
TEST(TitleWithAnnouncement, AppendsAfterTwoSpacesOnlyWhenThereIsOne) {
    EXPECT_EQ(titleWithAnnouncement("橙舟工坊免费系列 --- ziduravev", "Hello"),
              "橙舟工坊免费系列 --- ziduravev  Hello");
    EXPECT_EQ(titleWithAnnouncement("t", ""), "t");
}

} // namespace
