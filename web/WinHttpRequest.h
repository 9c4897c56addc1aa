#pragma once

#include "HttpRequestObject.h"

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ziduravev {

// The request object on Windows' own HTTP client (the WinHTTP C API), with the behaviour of
// CurlRequest: time-outs, a proxy with credentials, redirects on or off, headers, a body as
// text or bytes, the final response's header lines, status, certificate checks always on, and
// abort() from another thread. WinHTTP runs asynchronously underneath, so that an abort ends
// the wait at once instead of relying on a handle closed under a blocked call.
class WinHttpRequest final : public HttpRequestObject {
public:
    WinHttpRequest();
    ~WinHttpRequest() override;
    WinHttpRequest(const WinHttpRequest&) = delete;
    WinHttpRequest& operator=(const WinHttpRequest&) = delete;

    void setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override;
    void setProxy(int setting, std::string_view proxyAddress) override;
    void open(std::string_view method, std::string_view url, bool async) override;
    void setOption(int option, int value) override;
    void setCredentials(std::string_view user, std::string_view password, int target) override;
    void setRequestHeader(std::string_view name, std::string_view value) override;
    void send(std::string_view text) override;
    void send(const ByteBuffer& bytes) override;
    ByteBuffer responseBody() override;
    std::string allResponseHeaders() override;
    int status() override;

    // Ends a request under way, from any thread; this object sends nothing any more.
    void abort();

private:
    void perform(std::string_view body);

    std::atomic<bool> aborted_{false};
    void* abortEvent_ = nullptr; // a manual-reset event, set by abort()

    std::string method_ = "GET";
    std::string url_;
    std::optional<std::vector<int>> timeouts_;
    std::string proxy_;
    bool followRedirects_ = true;
    std::string user_;
    std::string password_;
    int credentialTarget_ = kCredentialsForProxy;
    std::vector<std::pair<std::string, std::string>> headers_;

    ByteBuffer body_;
    std::string headerText_;
    int status_ = 0;
};

} // namespace ziduravev
