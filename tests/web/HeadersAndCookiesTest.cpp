/*
 * Unit tests for the text helpers behind httpRequest: Base64 encoding, completing and normalising
 * request headers, splitting header text into name and value pairs, and collecting and merging
 * cookie texts. Each helper is called directly on literal strings, and several results are checked
 * again through a second helper, such as normalised headers split into pairs. The parameterised
 * suites name every case, printed by gtest through PrintTo or the name generator, so a failure
 * shows which case broke.
 */
#include "Base64.h"
#include "CookieMerge.h"
#include "RequestHeaders.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

TEST(Base64Encode, FollowsRfc4648) {
    // Text is turned into bytes first, since base64Encode takes a ByteBuffer.
    auto encode = [](std::string_view text) { return base64Encode(bufferFromText(text)); };
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode("a"), "YQ==");
    EXPECT_EQ(encode("ab"), "YWI=");
    EXPECT_EQ(encode("abc"), "YWJj");
    EXPECT_EQ(encode("user:"), "dXNlcjo=");
    // 100 bytes are 33 full groups of three plus one byte left over, so 34 groups of four
    // characters, 136 in all. No line break is inserted, however long the output.
    auto hundred = base64Encode(ByteBuffer(100, 'x'));
    EXPECT_EQ(hundred.size(), 136u);
    EXPECT_EQ(hundred.find('\n'), std::string::npos);
    // All 128 bytes from 0x80 to 0xFF check that high bytes are treated as unsigned. 128 = 42·3 +
    // 2 gives 43 groups and 172 characters, so substr(164) is the last eight, ending in a single
    // "=".
    ByteBuffer high;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high.push_back(static_cast<unsigned char>(byte));
    EXPECT_EQ(base64Encode(high).substr(0, 8), "gIGCg4SF");
    EXPECT_EQ(base64Encode(high).substr(164), "+/z9/v8=");
    EXPECT_EQ(base64Encode({0xFF, 0xFE}), "//4=");
}

// A URL with a colon after its scheme and a query string, which the header split must leave whole
// in the value.
const std::string kUrl = "https://notes.example/yws/public/note/x?editorType=0";

// From empty text, each default is appended after a CRLF, so the result starts with "\r\n".
// normaliseHeaderNames drops that empty first line, leaving four pairs in a fixed order.
TEST(AddDefaultHeaders, AppendsTheMissingOnesInOrder) {
    std::string headers;
    addDefaultHeaders(headers, kUrl, 0);
    EXPECT_EQ(headers,
              "\r\nAccept: */*\r\nReferer: " + kUrl +
                  "\r\nAccept-Language: zh-cn\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE "
                  "9.0; Windows NT 6.1)");
    auto normalised = normaliseHeaderNames(headers);
    EXPECT_FALSE(normalised.starts_with("\r\n"));
    std::vector<std::string> names;
    for (const auto& pair : headerPairs(normalised))
        names.push_back(pair.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Accept", "Referer", "Accept-Language", "User-Agent"}));
    EXPECT_EQ(headerPairs(normalised)[1].value, kUrl); // the colon after https stays in the value
}

// One case: the caller's header text, the method index and the names addDefaultHeaders should
// append.
struct DefaultsCase {
    const char* name;
    std::string headers;
    int methodIndex;
    std::vector<std::string> added; // names of the defaults appended
};

// gtest calls this to print a case by its name instead of dumping its bytes.
void PrintTo(const DefaultsCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultHeadersTest : public testing::TestWithParam<DefaultsCase> {};

// Only the text after the caller's own headers is split, so the names found are exactly the
// appended ones.
TEST_P(DefaultHeadersTest, KeyFoundAnywhereIgnoringCaseCountsAsPresent) {
    const auto& c = GetParam();
    auto headers = c.headers;
    addDefaultHeaders(headers, kUrl, c.methodIndex);
    std::vector<std::string> added;
    for (const auto& pair : headerPairs(headers.substr(c.headers.size())))
        added.push_back(pair.name);
    EXPECT_EQ(added, c.added);
}

// A key counts as present wherever it appears, in any letter case: inside another name (X-Accept)
// or inside a value ("see referer: here"). Content-Type is added only for method index 1, and not
// when the caller already gave one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultHeadersTest,
    testing::Values(
        DefaultsCase{"ownAcceptLowerCase",
                     "accept: text/html",
                     0,
                     {"Referer", "Accept-Language", "User-Agent"}},
        DefaultsCase{
            "keyInsideAnotherName", "X-Accept: 1", 0, {"Referer", "Accept-Language", "User-Agent"}},
        DefaultsCase{"keyInsideAValue",
                     "X-Note: see referer: here",
                     0,
                     {"Accept", "Accept-Language", "User-Agent"}},
        DefaultsCase{"postGetsContentType",
                     "",
                     1,
                     {"Accept", "Referer", "Accept-Language", "User-Agent", "Content-Type"}},
        DefaultsCase{"postWithOwnContentType",
                     "content-type: application/json",
                     1,
                     {"Accept", "Referer", "Accept-Language", "User-Agent"}},
        DefaultsCase{
            "putNeverGetsOne", "", 3, {"Accept", "Referer", "Accept-Language", "User-Agent"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the name before the first colon changes. Its first letter and the first letter after each
// hyphen are raised, other letters stay as they are ("HEADER"), and the value is untouched. Lines
// without a colon and empty lines are dropped, so "no colon" alone gives "". A non-ASCII first
// character is left alone, hence "名-X" and an unchanged "名a".
TEST(NormaliseHeaderNames, CapitalisesEveryWordOfTheNameOnly) {
    EXPECT_EQ(normaliseHeaderNames("content-type: text/plain"), "Content-Type: text/plain");
    EXPECT_EQ(normaliseHeaderNames("x-my-HEADER:v"), "X-My-HEADER:v");
    EXPECT_EQ(normaliseHeaderNames("a-:x-y"), "A-:x-y");
    EXPECT_EQ(normaliseHeaderNames("no colon\r\n\r\nk: v-w\r\n"), "K: v-w");
    EXPECT_EQ(normaliseHeaderNames("no colon"), "");
    EXPECT_EQ(normaliseHeaderNames("名-x: v"), "名-X: v");
    EXPECT_EQ(capitaliseFirst("abc"), "Abc");
    EXPECT_EQ(capitaliseFirst("名a"), "名a");
    EXPECT_EQ(capitaliseFirst(""), "");
}

// One headerPairs case: the header text and the pairs expected from it.
struct PairsCase {
    const char* name;
    std::string headers;
    std::vector<HeaderPair> expected;
};

void PrintTo(const PairsCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderPairsTest : public testing::TestWithParam<PairsCase> {};

TEST_P(HeaderPairsTest, SplitsLinesIntoPairs) {
    EXPECT_EQ(headerPairs(GetParam().headers), GetParam().expected);
}

// Lines split on CRLF, empty lines are skipped and values trimmed. The name ends at the first
// colon, so later colons stay in the value. "Connection: keep-alive" is dropped only in exactly
// this letter case and only when there is more than one line. Empty text and a line without a
// colon each yield an empty pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderPairsTest,
    testing::Values(
        PairsCase{"empty", "", {{"", ""}}},
        PairsCase{
            "singleLineKeepsKeepAlive", "Connection: keep-alive", {{"Connection", "keep-alive"}}},
        PairsCase{"keepAliveDropped", "A: 1\r\nConnection: keep-alive", {{"A", "1"}}},
        PairsCase{"closeKept", "A: 1\r\nConnection: close", {{"A", "1"}, {"Connection", "close"}}},
        PairsCase{"otherCaseKept",
                  "A: 1\r\nconnection: keep-alive\r\nConnection: Keep-Alive",
                  {{"A", "1"}, {"connection", "keep-alive"}, {"Connection", "Keep-Alive"}}},
        PairsCase{"emptyLinesSkipped", "\r\nA:  1 \r\n\r\n", {{"A", "1"}}},
        PairsCase{"lineWithoutColon", "A: 1\r\njunk", {{"A", "1"}, {"", ""}}},
        PairsCase{"valueWithColons", "Referer: http://x:8/\r\n", {{"Referer", "http://x:8/"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every "cookie:" prefix is removed in any letter case, the following text kept as it is, leading
// space included. The result is also written back into the argument.
TEST(CookieHeaderValue, RemovesCookiePrefixesAndWritesBack) {
    std::string sent = "COOKIE: a=1; cookie:b=2";
    EXPECT_EQ(cookieHeaderValue(sent), " a=1; b=2");
    EXPECT_EQ(sent, " a=1; b=2");
    std::string plain = "Cookie: a=1";
    EXPECT_EQ(cookieHeaderValue(plain), " a=1");
    std::string empty;
    EXPECT_EQ(cookieHeaderValue(empty), "");
}

// Only lines starting with "Set-Cookie:" in exactly this case count. From each, the text up to its
// first ";" is kept, and the pieces are joined with "; ". A value of only spaces leaves an empty
// piece, hence "; b=2".
TEST(CollectReceivedCookies, TakesNameAndValueOfEverySetCookieLine) {
    EXPECT_EQ(collectReceivedCookies("Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2"), "a=1; b=2");
    EXPECT_EQ(collectReceivedCookies("Content-Type: text/html\r\nServer: x"), "");
    EXPECT_EQ(collectReceivedCookies("set-cookie: a=1"), "");
    EXPECT_EQ(collectReceivedCookies("Set-Cookie: a=1"), "a=1");
    EXPECT_EQ(collectReceivedCookies("Set-Cookie:  ; x\r\nSet-Cookie: b=2"), "; b=2");
    // Without a ";" every "Set-Cookie:" goes, which can join a CR and an LF (found by fuzzing).
    EXPECT_EQ(collectReceivedCookies("Set-Cookie: x\rSet-Cookie:\ny"), "x\r\ny");
    // Only the final "; " is cut: an empty last cookie leaves the one before it (found by fuzzing).
    EXPECT_EQ(collectReceivedCookies("Set-Cookie: a=1\r\nSet-Cookie: ;x"), "a=1; ");
    // Returns the text before the separator, or "" when the separator is absent.
    EXPECT_EQ(textBeforeSeparator("Set-Cookie: a", ": "), "Set-Cookie");
    EXPECT_EQ(textBeforeSeparator("abc", ": "), "");
}

// The sent text, the received text, and the merged result expected both as the return value and in
// sent.
struct MergeCase {
    std::string sent, received, merged;
};

class MergeCookieTextsTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeCookieTextsTest, MergesAndLeavesTheResultInSentCookies) {
    auto sent = GetParam().sent;
    auto received = GetParam().received;
    EXPECT_EQ(mergeCookieTexts(sent, received), GetParam().merged);
    EXPECT_EQ(sent, GetParam().merged);
}

// Received items come first, then each sent item whose name is not among them. Items split only on
// "; ", so "a=1;b=2" is one item named "a". Names compare exactly: "SID" and "sid" differ, and a
// tab stays part of the name while spaces do not. Items ending in lower-case "=deleted" are
// removed. In sent only the first item of a name survives, while received drops only exact
// repeats. Surrounding spaces and a trailing ";" are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCookieTextsTest,
    testing::Values(MergeCase{"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1"},
                    MergeCase{"a=1; b=2", "a=deleted", "b=2"}, MergeCase{"a=1;", "", "a=1"},
                    MergeCase{"a=deleted", "", ""}, MergeCase{"x=1; x=2", "", "x=1"},
                    MergeCase{"", "a=1; a=2", "a=1; a=2"}, MergeCase{"", "a=1; a=1", "a=1"},
                    MergeCase{"  a=1; b=2  ", "b=2", "b=2; a=1"}, MergeCase{"", "", ""},
                    MergeCase{"sid=abc", "sid=deleted", ""},
                    MergeCase{"a=1;b=2", "b=3", "b=3; a=1;b=2"}, MergeCase{"a =1", "a=2", "a=2"},
                    MergeCase{"\ta=1", "a=2", "a=2; \ta=1"},
                    MergeCase{"a=1; ; b=2", "", "a=1; ; b=2"},
                    MergeCase{"SID=1", "sid=2", "sid=2; SID=1"},
                    MergeCase{"x=a=b=deleted; y=Deleted", "", "y=Deleted"}));

// The received argument is changed too: its leading space goes, while the trailing "; " stays.
TEST(MergeCookieTexts, LeavesTheReceivedTextNormalised) {
    std::string sent = "a=1";
    std::string received = " b=2; ";
    mergeCookieTexts(sent, received);
    EXPECT_EQ(received, "b=2; ");
}

// cookieName trims spaces and returns the whole item when there is no "=". hasCookieNamed matches
// on that name. indexOfText returns the last exact match or -1. removeDuplicateItems keeps the
// first of each exact repeat, so "b" and "b=1" both stay.
TEST(CookieHelpers, NameListAndDuplicates) {
    EXPECT_EQ(cookieName(" a =1"), "a");
    EXPECT_EQ(cookieName("=1"), "");
    EXPECT_EQ(cookieName("flag"), "flag");
    EXPECT_TRUE(hasCookieNamed({"x=1", "a =2"}, "a"));
    EXPECT_FALSE(hasCookieNamed({}, "a"));
    EXPECT_EQ(indexOfText({"a", "b", "b"}, "b"), 2);
    EXPECT_EQ(indexOfText({"a"}, "A"), -1);
    EXPECT_EQ(removeDuplicateItems("a; b; a; b=1", "; "), "a; b; b=1");
    EXPECT_EQ(removeDuplicateItems("", "; "), "");
}

} // namespace
