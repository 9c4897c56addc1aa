/*
 * Holds the noted settings of a request until a client's perform() uses them. Setters only store
 * values; open() starts a new request by clearing headers and the last response. Both send()
 * overloads clear the response again and hand the body to perform() as bytes.
 */
#include "PreparedRequest.h"

#include "Text.h"

#include <algorithm>

namespace ziduravev {

// Negative phases count as 0, and the sum is taken in long long, so four limits near the int
// maximum do not overflow.
long long RequestTimeouts::totalMs() const {
    return static_cast<long long>(std::max(resolveMs, 0)) + std::max(connectMs, 0) +
           std::max(sendMs, 0) + std::max(receiveMs, 0);
}

void PreparedRequest::setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
    timeouts_ = RequestTimeouts{resolveMs, connectMs, sendMs, receiveMs};
}

void PreparedRequest::setProxy(int setting, std::string_view proxyAddress) {
    // Any setting other than a named server clears the proxy.
    proxy_ = setting == kProxySettingNamedServer ? std::string(proxyAddress) : std::string();
}

void PreparedRequest::open(std::string_view method, std::string_view url, bool) {
    method_ = method;
    url_ = url;
    requestHeaders_.clear();
    forgetResponse();
}

// Unknown options are ignored; a negative response limit means none.
void PreparedRequest::setOption(int option, int value) {
    if (option == kOptionEnableRedirects)
        followRedirects_ = value != 0;
    else if (option == kOptionMaxResponseBytes)
        maxBodyBytes_ = value < 0 ? std::nullopt : std::optional<std::size_t>(value);
}

void PreparedRequest::setCredentials(std::string_view user, std::string_view password, int target) {
    user_ = user;
    password_ = password;
    credentialTarget_ = target;
}

void PreparedRequest::setRequestHeader(std::string_view name, std::string_view value) {
    if (name.empty())
        return;
    // Names are compared in upper case, so "accept" replaces an earlier "Accept" while the first
    // spelling is kept.
    auto sameName = [upper = toUpperAscii(name)](const auto& header) {
        return toUpperAscii(header.first) == upper;
    };
    auto found = std::find_if(requestHeaders_.begin(), requestHeaders_.end(), sameName);
    if (found != requestHeaders_.end())
        found->second = value;
    else
        requestHeaders_.emplace_back(name, value);
}

void PreparedRequest::send(std::string_view text) {
    forgetResponse();
    perform(text);
}

void PreparedRequest::send(const ByteBuffer& bytes) {
    forgetResponse();
    // The bytes are passed on unchanged as a text view of the same size.
    perform(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void PreparedRequest::forgetResponse() {
    body_.clear();
    headers_.clear();
    status_ = 0;
}

} // namespace ziduravev
