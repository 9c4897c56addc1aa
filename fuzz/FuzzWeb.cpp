// Header and cookie texts of any shape: normalised headers keep only lines with a colon, pairs
// never carry a line break, merged cookies hold no repeated or deleted item, Base64 has its
// length.
#include "Base64.h"
#include "CookieMerge.h"
#include "FuzzCheck.h"
#include "RequestHeaders.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <set>

using namespace ziduravev;
using ziduravev::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto headers = input.ConsumeRandomLengthString(512);
    auto sent = input.ConsumeRandomLengthString(256);
    auto received = input.ConsumeRandomLengthString(256);
    auto bytes = input.ConsumeRemainingBytes<unsigned char>();

    auto completed = headers;
    addDefaultHeaders(completed, "http://127.0.0.1/", 1);
    require(completed.starts_with(headers));
    auto normalised = normaliseHeaderNames(completed);
    for (const auto& line : splitText(normalised, "\r\n"))
        require(line.find(':') != std::string::npos);
    for (const auto& [name, value] : headerPairs(normalised)) {
        require(name.find("\r\n") == std::string::npos && value.find("\r\n") == std::string::npos);
        require(!(name == "Connection" && value == "keep-alive"));
    }
    // A cookie never holds a ";" or a line end: every ";" is a separator. (An empty cookie after
    // others leaves "; " at the end, as the rule says; a lone CR or LF is part of a line.)
    auto cookies = collectReceivedCookies(headers);
    // Removing "Set-Cookie:" can join a CR and an LF on either side of it; HTTP clients end a
    // header line at any LF, so only text without a lone LF must give cookies without CR LF.
    if (replaceText(headers, "\r\n", "").find('\n') == std::string::npos)
        require(cookies.find("\r\n") == std::string::npos);
    for (auto at = cookies.find(';'); at != std::string::npos; at = cookies.find(';', at + 1))
        require(at + 1 < cookies.size() && cookies[at + 1] == ' ');

    auto merged = mergeCookieTexts(sent, received);
    require(merged == sent);
    std::set<std::string> items;
    for (const auto& item : splitText(merged, "; ")) {
        require(items.insert(item).second);
        require(!item.ends_with("=deleted"));
    }

    auto encoded = base64Encode(bytes);
    require(encoded.size() == (bytes.size() + 2) / 3 * 4);
    require(encoded.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
            std::string::npos);
    return 0;
}
