#pragma once

#include "PreparedRequest.h"

#include <atomic>
#include <memory>
#include <string>

namespace ziduravev {

struct CurlRequestSettings {
    // Certificate authorities to trust instead of the system's (tests use their own).
    std::string certificateAuthorityFile;
};

// The request object on libcurl: one easy handle, driven through a multi handle so that a
// request can be aborted from another thread at once and idle time-outs count in milliseconds.
// Server certificates and host names are always verified.
class CurlRequest final : public PreparedRequest {
public:
    explicit CurlRequest(CurlRequestSettings settings = {});
    ~CurlRequest() override;
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    void abort() override;

private:
    struct Handles;
    struct Transfer;

    void perform(std::string_view body) override;

    CurlRequestSettings settings_;
    std::unique_ptr<Handles> handles_;
    std::atomic<bool> aborted_{false};
};

// libcurl's process-wide set-up; runs once, early, before any thread makes a request.
void initialiseCurl();

} // namespace ziduravev
