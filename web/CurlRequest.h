#pragma once

#include "HttpRequestObject.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ziduravev {

struct CurlRequestSettings {
    // Certificate authorities to trust instead of the system's (tests use their own).
    std::string certificateAuthorityFile;
};

// The request object on libcurl: one easy handle, driven through a multi handle so that a
// request can be aborted from another thread at once and idle time-outs count in milliseconds.
// Server certificates and host names are always verified.
class CurlRequest final : public HttpRequestObject {
public:
    explicit CurlRequest(CurlRequestSettings settings = {});
    ~CurlRequest() override;
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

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
    struct Handles;
    struct Transfer;

    void perform(std::string_view body);

    CurlRequestSettings settings_;
    std::unique_ptr<Handles> handles_;
    std::atomic<bool> aborted_{false};

    std::string method_ = "GET";
    std::string url_;
    std::optional<int> connectTimeoutMs_;
    std::optional<int> idleTimeoutMs_;
    std::optional<long> totalTimeoutMs_;
    std::string proxy_;
    bool followRedirects_ = true;
    std::string user_;
    std::string password_;
    int credentialTarget_ = kCredentialsForProxy;
    std::vector<std::pair<std::string, std::string>> headers_;

    ByteBuffer body_;
    std::vector<std::string> headerLines_;
    int status_ = 0;
};

// libcurl's process-wide set-up; runs once, early, before any thread makes a request.
void initialiseCurl();

} // namespace ziduravev
