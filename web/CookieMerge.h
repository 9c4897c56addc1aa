#pragma once

// Merging the cookies a server set into the ones that were sent: a received cookie replaces a
// sent one of the same name, a sent one the server did not mention stays, and one the server
// deleted ("name=deleted") goes. Items are separated by "; " exactly.

#include "Text.h"

#include <string>
#include <string_view>

namespace ziduravev {

// The merged text, which also ends up in `sentCookies`; `receivedCookies` is left normalised.
std::string mergeCookieTexts(std::string& sentCookies, std::string& receivedCookies);

std::string cookieName(std::string_view item);
bool hasCookieNamed(const TextList& items, std::string_view name);
std::string removeDuplicateItems(std::string_view text, std::string_view separator);
int indexOfText(const TextList& list, std::string_view text);

} // namespace ziduravev
