/*
 * Merges the cookies a server set into the ones that were sent, with items joined by "; ". Both
 * texts are first normalised and split. Received items come first, and a sent item is added only
 * when no received item has its name. Items whose value is "deleted" are dropped, exact repeats
 * are removed, and the result is written back into the sent cookies.
 */
#include "CookieMerge.h"

namespace ziduravev {
namespace {

constexpr std::string_view kItemSeparator = "; ";

// A final ';' gets a space, so the last item ends with a whole separator, just as the others do.
void normaliseCookieText(std::string& text) {
    text = trimSpaces(text);
    if (text.ends_with(';'))
        text.push_back(' ');
}

bool isDeletedItem(std::string_view item) {
    return rightBytes(item, 8) == "=deleted";
}

} // namespace

// Positions from findText are used as counting from 1, as in indexOfText below, so equals - 1
// bytes are the name. For example, " sid = x" gives "sid", and an item with no '=' is its own
// name.
std::string cookieName(std::string_view item) {
    auto equals = findText(item, "=");
    return trimSpaces(equals == -1 ? item : item.substr(0, equals - 1));
}

bool hasCookieNamed(const TextList& items, std::string_view name) {
    for (const auto& item : items) {
        if (cookieName(item) == name)
            return true;
    }
    return false;
}

// The index counts from 1 and matches the position convention of the search helpers; -1 means not
// found.
int indexOfText(const TextList& list, std::string_view text) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (list[index] == text)
            return static_cast<int>(index) + 1;
    }
    return -1;
}

// Keeps the first of several identical items and drops later ones; each kept item gets a
// separator, and the last one is cut off at the end.
std::string removeDuplicateItems(std::string_view text, std::string_view separator) {
    TextList taken;
    std::string result;
    for (auto& piece : splitText(text, separator)) {
        if (indexOfText(taken, piece) != -1)
            continue;
        result += concatTexts({piece, separator});
        taken.push_back(std::move(piece));
    }
    return leftBytes(result, textLength(result) - textLength(separator));
}

// With sent "a=1; b=2" and received "b=3; c=deleted", items become b=3, c=deleted, a=1 and the
// result is "b=3; a=1".
std::string mergeCookieTexts(std::string& sentCookies, std::string& receivedCookies) {
    normaliseCookieText(sentCookies);
    normaliseCookieText(receivedCookies);
    auto items = splitText(receivedCookies, kItemSeparator);
    for (auto& sent : splitText(sentCookies, kItemSeparator)) {
        if (!hasCookieNamed(items, cookieName(sent)))
            items.push_back(std::move(sent));
    }
    std::string merged;
    for (const auto& item : items) {
        if (!isDeletedItem(item))
            merged += concatTexts({item, kItemSeparator});
    }
    // Drops the "; " that follows the last kept item.
    merged = leftBytes(merged, textLength(merged) - 2);
    sentCookies = removeDuplicateItems(merged, kItemSeparator);
    return sentCookies;
}

} // namespace ziduravev
