#pragma once

// What the request objects of both HTTP clients share: the operations that only note how the
// request is to be made, and the reads of the response. A client adds how to send and abort.

#include "HttpRequestObject.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ziduravev {

struct RequestTimeouts {
    int resolveMs = 0;
    int connectMs = 0;
    int sendMs = 0;
    int receiveMs = 0;
    // A server that sends a byte now and then never lets a transfer stand still: the four
    // time-outs together bound the whole request.
    long long totalMs() const;
};

class PreparedRequest : public HttpRequestObject {
public:
    void setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) final;
    void setProxy(int setting, std::string_view proxyAddress) final;
    // Starts a new request: headers and the last response are forgotten; time-outs, proxy,
    // options and credentials stay with the object.
    void open(std::string_view method, std::string_view url, bool async) final;
    void setOption(int option, int value) final;
    void setCredentials(std::string_view user, std::string_view password, int target) final;
    // A header set again under the same name (in any letter case) replaces the earlier value.
    void setRequestHeader(std::string_view name, std::string_view value) final;
    void send(std::string_view text) final;
    void send(const ByteBuffer& bytes) final;
    ByteBuffer responseBody() final { return body_; }
    std::string allResponseHeaders() final { return headers_; }
    int status() final { return status_; }

    // Ends a request under way, from any thread; the object sends nothing any more.
    virtual void abort() = 0;

protected:
    // Sends the request as noted and fills the response; a failed request leaves it empty.
    virtual void perform(std::string_view body) = 0;
    void forgetResponse();

    std::string method_ = "GET";
    std::string url_;
    std::optional<RequestTimeouts> timeouts_;
    std::string proxy_;
    bool followRedirects_ = true;
    std::optional<std::size_t> maxBodyBytes_;
    std::string user_;
    std::string password_;
    int credentialTarget_ = kCredentialsForProxy;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;

    ByteBuffer body_;
    std::string headers_; // the final response's header lines, joined by CR LF
    int status_ = 0;
};

} // namespace ziduravev
