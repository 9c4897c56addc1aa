/*
 * Fetches a note page, decodes it to valid UTF-8, cuts the announcement out between two fixed
 * markers, caps its length, and appends it to a window title.
 */
#include "Announcement.h"

#include "HttpRequest.h"
#include "Text.h"
#include "Utf8Text.h"

namespace ziduravev {

std::string textBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, int start, bool ignoreCase) {
    auto startText = replaceText(startMarker, "#引号", "\"");
    auto endText = replaceText(endMarker, "#引号", "\"");
    auto at = findText(text, startText, start, ignoreCase);
    if (at == -1)
        return {};
    // Content begins right after the marker as it was searched for, so its length is taken after
    // the quote replacement.
    auto contentStart = at + textLength(startText);
    // The end is sought only from the content's start, so a match overlapping the start marker is
    // never taken.
    auto end = findText(text, endText, contentStart, ignoreCase);
    if (end == -1)
        return {};
    return midBytes(text, contentStart, end - contentStart);
}

std::string fetchAnnouncement(std::string_view address, HttpRequestObject& request) {
    auto body = httpRequest({.url = std::string(address),
                             .methodIndex = 0,
                             .requestObject = &request,
                             .maxBodyBytes = kLongestAnnouncementPage});
    return leftWholeCharacters(textBetween(utf8ToAnsi(body), kAnnouncementStart, kAnnouncementEnd),
                               kLongestAnnouncement);
}

std::string titleWithAnnouncement(std::string_view title, std::string_view announcement) {
    if (announcement.empty())
        return std::string(title);
    return concatTexts({title, kTitleSeparator, announcement});
}

} // namespace ziduravev
