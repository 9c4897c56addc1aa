/*
 * Builds and reads the CR LF separated header texts httpRequest works with. Defaults are appended
 * only for names not yet present, and header names are given capital first letters. A headers text
 * is split into name and value pairs, and a Cookie header value is prepared. Cookie items are
 * taken out of response headers.
 */
#include "RequestHeaders.h"

#include <array>

namespace ziduravev {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

} // namespace

void addDefaultHeaders(std::string& requestHeaders, std::string_view url, int methodIndex) {
    struct DefaultHeader {
        std::string_view key;
        std::string line;
        bool postOnly;
    };
    // Each line starts with CR LF, so it follows any existing text; on empty input the result
    // starts with a line break, whose empty piece the later steps skip.
    const std::array<DefaultHeader, 5> defaults{{
        {"Accept:", "\r\nAccept: */*", false},
        {"Referer:", concatTexts({"\r\nReferer: ", url}), false},
        {"Accept-Language:", "\r\nAccept-Language: zh-cn", false},
        {"User-Agent:", "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)",
         false},
        {"Content-Type:", "\r\nContent-Type: application/x-www-form-urlencoded", true},
    }};
    for (const auto& header : defaults) {
        if (header.postOnly && methodIndex != kPostMethodIndex)
            continue;
        // The key includes its colon, so "Accept:" does not match "Accept-Language:", and a header
        // the caller already gave is kept.
        if (findText(requestHeaders, header.key, 1, true) == -1)
            requestHeaders = concatTexts({requestHeaders, header.line});
    }
}

// For example, "accept" becomes "Accept", and an empty text stays empty.
std::string capitaliseFirst(std::string_view text) {
    return concatTexts({toUpperAscii(leftBytes(text, 1)), text.substr(text.empty() ? 0 : 1)});
}

// Lines without a colon are dropped; other letters keep their case. For example, "content-type:
// text" becomes "Content-Type: text".
std::string normaliseHeaderNames(std::string_view headers) {
    std::string result;
    for (auto piece : splitText(headers, kLineBreak)) {
        auto colon = findText(piece, ":");
        if (colon == -1)
            continue;
        // The first letter of the name and each letter after a hyphen, as capitaliseFirst does
        // for every hyphen-separated word.
        for (int at = 0; at < colon - 1; ++at) {
            if (at == 0 || piece[at - 1] == '-')
                piece[at] = toUpperAscii(std::string_view(&piece[at], 1))[0];
        }
        if (!result.empty())
            result += kLineBreak;
        result += piece;
    }
    return result;
}

// Strips the text "Cookie:" from the caller's cookies in place, so a cookie text given as a header
// line becomes a bare value.
std::string cookieHeaderValue(std::string& sentCookies) {
    if (!sentCookies.empty() && findText(sentCookies, "Cookie:", 1, true) != -1)
        sentCookies = replaceText(sentCookies, "Cookie:", "", 1, kUnlimited, false);
    return sentCookies;
}

std::string headerLineName(std::string_view line) {
    auto colon = findText(line, ":");
    return colon == -1 ? std::string() : trimSpaces(leftBytes(line, colon - 1));
}

std::string headerLineValue(std::string_view line) {
    auto colon = findText(line, ":");
    return colon == -1 ? std::string() : trimSpaces(line.substr(colon));
}

// A text without CR LF gives exactly one pair, even an empty one; setRequestHeader ignores an
// empty name. Multi-line texts skip empty lines and an exact "Connection: keep-alive".
std::vector<HeaderPair> headerPairs(std::string_view requestHeaders) {
    if (findText(requestHeaders, kLineBreak) == -1)
        return {{headerLineName(requestHeaders), headerLineValue(requestHeaders)}};
    std::vector<HeaderPair> pairs;
    for (const auto& piece : splitText(requestHeaders, kLineBreak)) {
        if (piece.empty())
            continue;
        HeaderPair pair{headerLineName(piece), headerLineValue(piece)};
        if (pair.name == "Connection" && pair.value == "keep-alive")
            continue;
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

// A start below 1 searches from the beginning; without the separator, the result is empty.
std::string textBeforeSeparator(std::string_view text, std::string_view separator, int start,
                                bool ignoreCase) {
    auto at = findText(text, separator, start < 1 ? 1 : start, ignoreCase);
    return at == -1 ? std::string() : leftBytes(text, at - 1);
}

// Keeps each Set-Cookie line's name=value before its first semicolon. For example, "Set-Cookie:
// a=1; Path=/" and "Set-Cookie: b=2" give "a=1; b=2", with the last separator removed.
std::string collectReceivedCookies(std::string_view responseHeaders) {
    constexpr std::string_view kSetCookie = "Set-Cookie:";
    std::string cookies;
    for (const auto& piece : splitText(responseHeaders, kLineBreak)) {
        if (textBeforeSeparator(piece, ": ") != "Set-Cookie")
            continue;
        std::string cookie;
        if (auto semicolon = findText(piece, ";"); semicolon != -1) {
            auto afterName = textLength(kSetCookie) + 1;
            cookie = trimSpaces(midBytes(piece, afterName, semicolon - afterName));
        } else {
            cookie = trimSpaces(replaceText(piece, kSetCookie, "", 1, kUnlimited, false));
        }
        cookies += concatTexts({cookie, "; "});
    }
    if (cookies.ends_with("; "))
        cookies.resize(cookies.size() - 2);
    return cookies;
}

} // namespace ziduravev
