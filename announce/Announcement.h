#pragma once

// The announcement shown in the window title: cut out of a note page between two markers.

#include "HttpRequestObject.h"

#include <string>
#include <string_view>

namespace ziduravev {

// The page escapes quotes and slashes with a backslash: both markers hold one.
inline constexpr std::string_view kAnnouncementStart = "pre-wrap;\\\">";
inline constexpr std::string_view kAnnouncementEnd = "<\\/div>";
inline constexpr std::string_view kTitleSeparator = "  ";
// A note page is a few KB; a longer one is not taken at all. The announcement is one line of a
// window title: a longer one is cut at a character boundary.
inline constexpr int kLongestAnnouncementPage = 64 * 1024;
inline constexpr int kLongestAnnouncement = 512;

// The text between the first start marker at or after `start` and the first end marker after
// it; "" when either is missing. "#引号" in a marker stands for a double quote.
std::string textBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, int start = 1, bool ignoreCase = false);

// Fetches the page with GET and cuts the announcement out of it, at most kLongestAnnouncement
// bytes; "" on any failure, and for a page longer than kLongestAnnouncementPage.
std::string fetchAnnouncement(std::string_view address, HttpRequestObject& request);

// The title followed by two spaces and the announcement; the title alone when there is none.
std::string titleWithAnnouncement(std::string_view title, std::string_view announcement);

} // namespace ziduravev
