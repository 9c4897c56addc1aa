// The announcement fetched from a server on 127.0.0.1: a long page is not taken, a long
// announcement is cut, and an endless page ends the request instead of filling memory.
#include "Announcement.h"
#include "LoopbackServer.h"
#include "PlatformRequest.h"

#include <cctype>
#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char byte : text) {
        if (std::isalnum(byte)) {
            encoded += static_cast<char>(byte);
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

struct PageCase {
    const char* name;
    std::string announcement;
    const char* mebibytesInside; // MiB of "x" after the announcement; "": no end at all
    std::string expected;
};

class AnnouncementFetchTest : public testing::TestWithParam<PageCase> {};

TEST_P(AnnouncementFetchTest, TakesOnlyWhatFitsATitle) {
    static test::LoopbackServer server;
    ASSERT_TRUE(server.isRunning());
    const auto& page = GetParam();
    auto path = "/stream?head=" +
                percentEncoded("<div style=\\\"white-space:" + std::string(kAnnouncementStart) +
                               page.announcement) +
                "&tail=" + percentEncoded(kAnnouncementEnd);
    if (*page.mebibytesInside)
        path += std::string("&mb=") + page.mebibytesInside;
    CurlRequest request;
    EXPECT_EQ(fetchAnnouncement(server.url(path), request), page.expected);
}

std::string repeated(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

INSTANTIATE_TEST_SUITE_P(Pages, AnnouncementFetchTest,
                         testing::Values(PageCase{"short", "新版 1.2", "0", "新版 1.2"},
                                         // 170 whole characters of three bytes fit in 512 bytes.
                                         PageCase{"long_announcement", repeated("公", 1000), "0",
                                                  repeated("公", 170)},
                                         PageCase{"page_past_the_limit", "新版", "1", ""},
                                         PageCase{"endless_page", "新版", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
