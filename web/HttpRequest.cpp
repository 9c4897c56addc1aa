/*
 * Makes one HTTP request from an options record through the HttpRequestObject operations, in the
 * order they need. Time-outs and proxy come first, then open, options, headers, credentials and
 * cookies, then send, then the reads. Headers are completed and normalised in the caller's text
 * when one is given. Received Set-Cookie values are collected, merged with the sent cookies if
 * asked, and written to the caller's out variables with the status and headers.
 */
#include "HttpRequest.h"

#include "Base64.h"
#include "CookieMerge.h"
#include "PlatformRequest.h"
#include "RequestHeaders.h"

#include <array>

namespace ziduravev {
namespace {

constexpr int kDefaultTimeoutMilliseconds = 15000;

} // namespace

// An index outside 0 to 7 gives GET; for example, 9 is sent as GET.
std::string_view methodName(int methodIndex) {
    static constexpr std::array<std::string_view, 8> kMethods{
        "GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    if (methodIndex < 0 || methodIndex >= static_cast<int>(kMethods.size()))
        methodIndex = 0;
    return kMethods[methodIndex];
}

// For example, 0 or -5 give 15000 ms and 3 gives 3000 ms. kLongest is 2147483, so the product
// stays within int: 5000000 seconds give 2147483000 ms.
std::optional<int> requestTimeoutMilliseconds(int timeoutSeconds) {
    if (timeoutSeconds == -1)
        return std::nullopt;
    if (timeoutSeconds < 1)
        return kDefaultTimeoutMilliseconds;
    constexpr int kLongest = 2147483647 / 1000;
    return std::min(timeoutSeconds, kLongest) * 1000;
}

ByteBuffer httpRequest(const HttpRequestOptions& options) {
    return httpRequest(options, createPlatformRequest);
}

ByteBuffer httpRequest(const HttpRequestOptions& o, const HttpRequestObjectFactory& createObject) {
    // methodName() maps an index outside the table to GET; only POST gets a Content-Type.
    const int methodIndex = o.methodIndex.value_or(0);

    // Owns the object only when the factory made it; an object given in the options stays the
    // caller's.
    std::unique_ptr<HttpRequestObject> created;
    HttpRequestObject* request = o.requestObject;
    if (!request) {
        created = createObject ? createObject() : nullptr;
        if (!created)
            return {};
        request = created.get();
    }

    if (auto timeout = requestTimeoutMilliseconds(o.timeoutSeconds.value_or(0)))
        request->setTimeouts(*timeout, *timeout, *timeout, *timeout);
    const auto proxyAddress = o.proxyAddress.value_or("");
    if (!proxyAddress.empty())
        request->setProxy(kProxySettingNamedServer, proxyAddress);
    // Headers are set only after open, which starts a new request and forgets earlier headers.
    request->open(methodName(methodIndex), o.url, false);
    if (o.noRedirect.value_or(false))
        request->setOption(kOptionEnableRedirects, 0);
    if (o.maxBodyBytes)
        request->setOption(kOptionMaxResponseBytes, *o.maxBodyBytes);
    // Server certificates are always checked: no option turns the checks off.

    std::string localHeaders;
    // When the caller gives a headers text, it is completed and normalised in place, so the caller
    // sees the final headers.
    auto& requestHeaders = o.requestHeaders ? *o.requestHeaders : localHeaders;
    if (o.completeHeaders.value_or(true))
        addDefaultHeaders(requestHeaders, o.url, methodIndex);
    if (o.normaliseHeaderNames.value_or(true))
        requestHeaders = normaliseHeaderNames(requestHeaders);

    const auto proxyUser = o.proxyUser.value_or("");
    const auto proxyPassword = o.proxyPassword.value_or("");
    const int credentialTarget = o.credentialTarget.value_or(kCredentialsForProxy);
    // Credentials are used only when both a proxy address and a proxy user are given. For the
    // proxy, a Basic header is also built: user "u" with password "p" encodes "u:p" to "dTpw".
    if (!proxyAddress.empty() && !proxyUser.empty()) {
        request->setCredentials(proxyUser, proxyPassword, credentialTarget);
        if (credentialTarget == kCredentialsForProxy) {
            auto token = base64Encode(bufferFromText(concatTexts({proxyUser, ":", proxyPassword})));
            request->setRequestHeader("Proxy-Authorization", concatTexts({"Basic ", token}));
        }
    }
    // Set before the caller's header lines, so a Cookie line among them replaces this value by
    // name.
    if (o.sentCookies)
        request->setRequestHeader("Cookie", cookieHeaderValue(*o.sentCookies));
    for (const auto& [name, value] : headerPairs(requestHeaders))
        request->setRequestHeader(name, value);

    // A non-empty byte body wins over the text body; with neither, an empty body is sent.
    if (o.postBytes && !o.postBytes->empty())
        request->send(*o.postBytes);
    else
        request->send(o.postText.value_or(""));

    auto body = request->responseBody();
    auto responseHeaders = request->allResponseHeaders();
    int status = request->status();

    // Merging also rewrites the caller's sent cookies and returns the merged text as the received
    // cookies.
    auto receivedCookies = collectReceivedCookies(responseHeaders);
    if (o.mergeCookies.value_or(true) && o.sentCookies)
        receivedCookies = mergeCookieTexts(*o.sentCookies, receivedCookies);
    if (o.responseHeaders)
        *o.responseHeaders = std::move(responseHeaders);
    if (o.statusCode)
        *o.statusCode = status;
    if (o.receivedCookies)
        *o.receivedCookies = std::move(receivedCookies);
    return body;
}

} // namespace ziduravev
