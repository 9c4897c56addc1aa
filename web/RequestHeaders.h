#pragma once

// The header work of an HTTP request: completing and normalising the caller's header text,
// working out the headers to set, and reading the cookies a response set. Header text is lines
// separated by CR LF; a line's name is what precedes its first colon, its value what follows.

#include "Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

struct HeaderPair {
    std::string name;
    std::string value;
    bool operator==(const HeaderPair&) const = default;
};

inline constexpr int kPostMethodIndex = 1;

// Appends each default header whose name occurs nowhere in the text (ignoring case); a
// Content-Type only for POST.
void addDefaultHeaders(std::string& requestHeaders, std::string_view url, int methodIndex);

// Drops lines without a colon and capitalises every hyphen-separated word of each name.
std::string normaliseHeaderNames(std::string_view headers);
std::string capitaliseFirst(std::string_view text);

// The value of the Cookie header; every "Cookie:" inside is removed from the caller's text.
std::string cookieHeaderValue(std::string& sentCookies);

// The pairs to set, in order; "Connection: keep-alive" exactly is left out.
std::vector<HeaderPair> headerPairs(std::string_view requestHeaders);
std::string headerLineName(std::string_view line);
std::string headerLineValue(std::string_view line);

std::string textBeforeSeparator(std::string_view text, std::string_view separator, int start = 1,
                                bool ignoreCase = false);

// "name=value" of every Set-Cookie line, joined by "; ".
std::string collectReceivedCookies(std::string_view responseHeaders);

} // namespace ziduravev
