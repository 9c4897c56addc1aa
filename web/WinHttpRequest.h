#pragma once

#include "PreparedRequest.h"

#include <atomic>

namespace ziduravev {

// The request object on Windows' own HTTP client (the WinHTTP C API), with the behaviour of
// CurlRequest: time-outs, a proxy with credentials, redirects on or off, headers, a body as
// text or bytes, the final response's header lines, status, certificate checks always on, and
// abort() from another thread. WinHTTP runs asynchronously underneath, so that an abort ends
// the wait at once instead of relying on a handle closed under a blocked call.
class WinHttpRequest final : public PreparedRequest {
public:
    WinHttpRequest();
    ~WinHttpRequest() override;
    WinHttpRequest(const WinHttpRequest&) = delete;
    WinHttpRequest& operator=(const WinHttpRequest&) = delete;

    void abort() override;

private:
    void perform(std::string_view body) override;

    std::atomic<bool> aborted_{false};
    void* abortEvent_ = nullptr; // a manual-reset event, set by abort()
};

} // namespace ziduravev
