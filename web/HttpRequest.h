#pragma once

// One HTTP request, synchronous on the calling thread, returning the response body. Every
// option but the address may be left out; the in/out and out values are the caller's own
// variables, given by pointer (a null pointer leaves the option out).

#include "ByteBuffer.h"
#include "HttpRequestObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ziduravev {

struct HttpRequestOptions {
    std::string url = {};
    std::optional<int> methodIndex = {};          // 0 GET, 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS,
                                                  // 5 DELETE, 6 TRACE, 7 CONNECT; others: GET
    std::optional<std::string> postText = {};     // the body, unless postBytes holds one
    std::string* sentCookies = nullptr;           // in/out: sent as Cookie, merged on return
    std::string* receivedCookies = nullptr;       // out
    std::string* requestHeaders = nullptr;        // in/out: completed and normalised
    std::string* responseHeaders = nullptr;       // out
    int* statusCode = nullptr;                    // out
    std::optional<bool> noRedirect = {};          // true: redirects are not followed
    std::optional<ByteBuffer> postBytes = {};     // the body, when not empty
    std::optional<std::string> proxyAddress = {}; // empty: no proxy
    std::optional<int> timeoutSeconds = {};       // -1: the client's own; below 1: 15 s
    std::optional<std::string> proxyUser = {};
    std::optional<std::string> proxyPassword = {};
    std::optional<int> credentialTarget = {};      // 1 (default) proxy, 0 server
    HttpRequestObject* requestObject = nullptr;    // an object to use instead of a new one
    std::optional<bool> mergeCookies = {};         // default true
    std::optional<bool> completeHeaders = {};      // default true
    std::optional<bool> normaliseHeaderNames = {}; // default true
    std::optional<int> maxBodyBytes = {};          // a longer body fails the request
};

using HttpRequestObjectFactory = std::function<std::unique_ptr<HttpRequestObject>()>;

ByteBuffer httpRequest(const HttpRequestOptions& options);
// The same, creating the request object with `createObject` (null result: the request fails
// at once and no output is written).
ByteBuffer httpRequest(const HttpRequestOptions& options,
                       const HttpRequestObjectFactory& createObject);

// The time-out for all four phases, in milliseconds; none for -1.
std::optional<int> requestTimeoutMilliseconds(int timeoutSeconds);
std::string_view methodName(int methodIndex);

} // namespace ziduravev
