// Hand-over messages: whatever arrives, in whatever pieces, gives the paths sent or a stop,
// never more than the bounds allow.
#include "HandOverMessages.h"

#include <gtest/gtest.h>

using namespace ziduravev;
using Messages = std::vector<std::vector<std::string>>;

namespace {

// Exercises hand-over messages. Each message is a 4-byte big-endian length followed by that many
// bytes of NUL-terminated paths. handOverMessage builds a message, or returns an empty string for
// anything the reader would refuse. HandOverReader takes bytes in arbitrary pieces, returns each
// whole message once, and after a fault sets failed() and returns nothing more. lengthBytes and
// raw build streams directly, including malformed ones. Every stream case is fed whole, one byte
// at a time and three bytes at a time, and must give the same result each way.
std::string lengthBytes(std::uint32_t length) {
    std::string bytes;
    // Writes the most significant byte first. For example, 128 becomes 00 00 00 80.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((length >> shift) & 0xFF);
    return bytes;
}

// Adds a length prefix with no checks at all, so a test can send bodies that handOverMessage would
// never produce.
std::string raw(std::string_view body) {
    return lengthBytes(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

// expected lists the paths of each message that comes out, in order, and failed is the reader's
// state once the whole stream has been read.
struct StreamCase {
    const char* name;
    std::string bytes;
    Messages expected;
    bool failed;
};

class HandOverReaderTest : public testing::TestWithParam<StreamCase> {};

// Fed whole, and fed a byte at a time: the same messages.
TEST_P(HandOverReaderTest, ReadsEachMessageOnce) {
    const auto& stream = GetParam();
    // Uses the whole stream at once, then pieces of 1 and 3 bytes, so that lengths and paths split
    // across pieces get tested.
    for (std::size_t piece : {stream.bytes.size(), std::size_t{1}, std::size_t{3}}) {
        HandOverReader reader;
        Messages messages;
        // The max guards against a step of zero. The last piece may be shorter, because substr
        // stops at the end of the data.
        for (std::size_t at = 0; at < stream.bytes.size(); at += std::max<std::size_t>(piece, 1)) {
            auto arrived = reader.feed(std::string_view(stream.bytes).substr(at, piece));
            messages.insert(messages.end(), arrived.begin(), arrived.end());
        }
        EXPECT_EQ(messages, stream.expected) << "pieces of " << piece;
        EXPECT_EQ(reader.failed(), stream.failed) << "pieces of " << piece;
    }
}

std::string manyMessages(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += handOverMessage({"/v/" + std::to_string(i) + ".mkv"});
    return bytes;
}

Messages firstMessages(int count) {
    Messages messages;
    for (int i = 0; i < count; ++i)
        messages.push_back({"/v/" + std::to_string(i) + ".mkv"});
    return messages;
}

// "/v/📷aaa...a.mkv": 127 bytes.
const std::string kName127 = "/v/\xf0\x9f\x93\xb7" + std::string(116, 'a') + ".mkv";

INSTANTIATE_TEST_SUITE_P(
    Streams, HandOverReaderTest,
    testing::Values(StreamCase{"one",
                               handOverMessage({"/v/a.mkv", "/v/b\xff.mkv"}),
                               {{"/v/a.mkv", "/v/b\xff.mkv"}},
                               false},
                    StreamCase{"two_in_one_write",
                               handOverMessage({"/v/a.mkv"}) + handOverMessage({"/v/b.mkv"}),
                               {{"/v/a.mkv"}, {"/v/b.mkv"}},
                               false},
                    StreamCase{"unfinished", handOverMessage({"/v/a.mkv"}).substr(0, 9), {}, false},
                    // A length byte past 0x7f is no sign: 127 bytes of name and its end are 0x80.
                    StreamCase{"length_0x80", handOverMessage({kName127}), {{kName127}}, false},
                    // A length that would make the window reserve gigabytes is refused at once.
                    StreamCase{"huge_length", std::string("\x80\x00\x00\x00", 4), {}, true},
                    StreamCase{"one_past_the_longest",
                               lengthBytes(static_cast<std::uint32_t>(kLongestHandOverMessage + 1)),
                               {},
                               true},
                    // No paths: the window is asked to show itself.
                    StreamCase{"show_yourself",
                               lengthBytes(0) + handOverMessage({"/v/a.mkv"}),
                               {{}, {"/v/a.mkv"}},
                               false},
                    StreamCase{"no_end", raw("/v/a.mkv"), {}, true},
                    StreamCase{"an_empty_path", raw(std::string("/v/a.mkv\0\0", 10)), {}, true},
                    StreamCase{"a_path_too_long",
                               raw(std::string(kLongestHandedPath + 1, 'a') + '\0'),
                               {},
                               true},
                    StreamCase{"after_a_fault_nothing",
                               std::string("\x80\x00\x00\x00", 4) + manyMessages(1),
                               {},
                               true},
                    StreamCase{"too_many", manyMessages(kMostHandOverMessages + 1),
                               firstMessages(kMostHandOverMessages), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOverMessage, SendsOnlyWhatTheWindowTakes) {
    // An empty list becomes a zero length with no body.
    EXPECT_EQ(handOverMessage({}), std::string(4, '\0'));
    // Each case below is one the reader would refuse, so nothing is sent for it: an empty path, an
    // embedded NUL, or a path longer than the limit.
    EXPECT_EQ(handOverMessage({""}), "");
    EXPECT_EQ(handOverMessage({std::string("a\0b", 3)}), "");
    EXPECT_EQ(handOverMessage({std::string(kLongestHandedPath + 1, 'a')}), "");
    // Each "/v/a.mk" takes 7 bytes plus its NUL, which is 8, so this many paths go past the
    // longest message allowed.
    std::vector<std::string> tooMany(kLongestHandOverMessage / 8 + 1, "/v/a.mk");
    EXPECT_EQ(handOverMessage(tooMany), "");
    // The longest path that is allowed still fits, taking 4 length bytes plus the path plus its
    // NUL.
    EXPECT_EQ(handOverMessage({std::string(kLongestHandedPath, 'a')}).size(),
              4 + kLongestHandedPath + 1);
    EXPECT_EQ(handOverMessage({kName127}).substr(0, 4), std::string("\0\0\0\x80", 4));
}

} // namespace
