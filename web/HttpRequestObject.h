#pragma once

// The operations httpRequest needs of an HTTP client. Failures are never thrown: a failed
// operation does nothing, and a read with nothing to return gives an empty value.

#include "ByteBuffer.h"

#include <string>
#include <string_view>

namespace ziduravev {

inline constexpr int kProxySettingNamedServer = 2;
inline constexpr int kOptionEnableRedirects = 6;
// The most response body bytes to take; a longer body fails the request. Below 0: no limit.
inline constexpr int kOptionMaxResponseBytes = 1000;
inline constexpr int kCredentialsForServer = 0;
inline constexpr int kCredentialsForProxy = 1;

class HttpRequestObject {
public:
    virtual ~HttpRequestObject() = default;

    virtual void setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) = 0;
    virtual void setProxy(int setting, std::string_view proxyAddress) = 0;
    virtual void open(std::string_view method, std::string_view url, bool async) = 0;
    virtual void setOption(int option, int value) = 0;
    virtual void setCredentials(std::string_view user, std::string_view password, int target) = 0;
    // An empty name sets nothing.
    virtual void setRequestHeader(std::string_view name, std::string_view value) = 0;
    // Returns once the response has arrived or the request has failed.
    virtual void send(std::string_view text) = 0;
    virtual void send(const ByteBuffer& bytes) = 0;

    virtual ByteBuffer responseBody() = 0;
    // The final response's header lines, separated by CR LF; empty when nothing arrived.
    virtual std::string allResponseHeaders() = 0;
    // 0 when nothing arrived.
    virtual int status() = 0;
};

} // namespace ziduravev
