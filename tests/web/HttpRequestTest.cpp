// httpRequest against a request object that records every call.
#include "HttpRequest.h"

#include <gtest/gtest.h>

using namespace ziduravev;

namespace {

// Implements HttpRequestObject by recording each setter call as one line of text, in call order.
// The getters return the public fields below, which a test may change between requests. Its two
// Set-Cookie lines collect to "b=3; c=4".
class RecordingRequest final : public HttpRequestObject {
public:
    std::vector<std::string> calls;
    ByteBuffer body = bufferFromText("body");
    std::string headers = "Content-Type: text/html\r\nSet-Cookie: b=3; path=/\r\nSet-Cookie: c=4";
    int statusCode = 200;

    // The four limits are recorded as given, so the milliseconds httpRequest computed are visible.
    void setTimeouts(int a, int b, int c, int d) override {
        calls.push_back("timeouts " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(c) + " " + std::to_string(d));
    }
    void setProxy(int setting, std::string_view address) override {
        calls.push_back("proxy " + std::to_string(setting) + " " + std::string(address));
    }
    void open(std::string_view method, std::string_view url, bool async) override {
        calls.push_back("open " + std::string(method) + " " + std::string(url) +
                        (async ? " async" : " sync"));
    }
    void setOption(int option, int value) override {
        calls.push_back("option " + std::to_string(option) + " " + std::to_string(value));
    }
    void setCredentials(std::string_view user, std::string_view password, int target) override {
        calls.push_back("credentials " + std::string(user) + " " + std::string(password) + " " +
                        std::to_string(target));
    }
    void setRequestHeader(std::string_view name, std::string_view value) override {
        calls.push_back("header " + std::string(name) + ": " + std::string(value));
    }
    // The two send overloads record different prefixes, showing whether text or bytes went out.
    void send(std::string_view text) override { calls.push_back("send text " + std::string(text)); }
    void send(const ByteBuffer& bytes) override {
        calls.push_back("send bytes " + textFromBuffer(bytes));
    }
    ByteBuffer responseBody() override { return body; }
    std::string allResponseHeaders() override { return headers; }
    int status() override { return statusCode; }

    // Filters the recorded calls by prefix, so a test can check one kind of call regardless of the
    // others.
    std::vector<std::string> callsStartingWith(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const auto& call : calls)
            if (call.starts_with(prefix))
                found.push_back(call);
        return found;
    }
};

// A plain-http URL, also expected back as the Referer.
const std::string kUrl = "http://127.0.0.1/page";

// With no other options, the call sets the 15-second default limits, opens synchronously, adds the
// four defaults in order and sends empty text. It makes no proxy, option, credential or Cookie
// call.
TEST(HttpRequest, PlainGetMakesTheDocumentedCallsInOrder) {
    RecordingRequest request;
    auto body = httpRequest({.url = kUrl, .methodIndex = 0, .requestObject = &request});
    EXPECT_EQ(textFromBuffer(body), "body");
    EXPECT_EQ(request.calls,
              (std::vector<std::string>{
                  "timeouts 15000 15000 15000 15000", "open GET " + kUrl + " sync",
                  "header Accept: */*", "header Referer: " + kUrl, "header Accept-Language: zh-cn",
                  "header User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)",
                  "send text "}));
}

// A method index, the verb open should receive, and whether a Content-Type header is expected.
struct MethodCase {
    std::optional<int> index;
    std::string method;
    bool contentType;
};

class MethodTest : public testing::TestWithParam<MethodCase> {};

TEST_P(MethodTest, PicksTheMethodAndContentType) {
    RecordingRequest request;
    httpRequest({.url = kUrl, .methodIndex = GetParam().index, .requestObject = &request});
    EXPECT_EQ(request.callsStartingWith("open"),
              std::vector<std::string>{"open " + GetParam().method + " " + kUrl + " sync"});
    EXPECT_EQ(request.callsStartingWith("header Content-Type").size(),
              GetParam().contentType ? 1u : 0u);
}

// Index 1 gives POST, 2 HEAD, 3 PUT and 7 CONNECT. No index, 8 and -1 all fall back to GET. Only
// POST gets a Content-Type.
INSTANTIATE_TEST_SUITE_P(Cases, MethodTest,
                         testing::Values(MethodCase{std::nullopt, "GET", false},
                                         MethodCase{1, "POST", true}, MethodCase{2, "HEAD", false},
                                         MethodCase{3, "PUT", false},
                                         MethodCase{7, "CONNECT", false},
                                         MethodCase{8, "GET", false},
                                         MethodCase{-1, "GET", false}));

// Seconds become milliseconds for all four limits, so 5 gives 5000. No value, 0 and -5 use 15
// seconds, while -1 skips setTimeouts and leaves the object's own limits.
TEST(HttpRequest, TimeoutRule) {
    auto timeoutCalls = [](std::optional<int> seconds) {
        RecordingRequest request;
        httpRequest({.url = kUrl, .timeoutSeconds = seconds, .requestObject = &request});
        return request.callsStartingWith("timeouts");
    };
    EXPECT_EQ(timeoutCalls(std::nullopt),
              std::vector<std::string>{"timeouts 15000 15000 15000 15000"});
    EXPECT_EQ(timeoutCalls(0), std::vector<std::string>{"timeouts 15000 15000 15000 15000"});
    EXPECT_EQ(timeoutCalls(-5), std::vector<std::string>{"timeouts 15000 15000 15000 15000"});
    EXPECT_EQ(timeoutCalls(5), std::vector<std::string>{"timeouts 5000 5000 5000 5000"});
    EXPECT_TRUE(timeoutCalls(-1).empty());
}

// setProxy(2, address) comes before open, and option 6 is set to 0 after it because noRedirect is
// on. With a proxy, credentials go to target 1 by default, and a Basic Proxy-Authorization header
// carries the Base64 of user, colon and password, even for a non-ASCII user and an empty password.
// completeHeaders false adds no defaults; the empty header text still splits into one empty pair,
// hence "header : ".
TEST(HttpRequest, ProxyBeforeOpenAndCredentialsOnlyWithAProxy) {
    RecordingRequest request;
    httpRequest({.url = kUrl,
                 .noRedirect = true,
                 .proxyAddress = "127.0.0.1:3128",
                 .proxyUser = "用户",
                 .proxyPassword = "",
                 .requestObject = &request,
                 .completeHeaders = false});
    EXPECT_EQ(request.calls,
              (std::vector<std::string>{
                  "timeouts 15000 15000 15000 15000", "proxy 2 127.0.0.1:3128",
                  "open GET " + kUrl + " sync", "option 6 0", "credentials 用户  1",
                  "header Proxy-Authorization: Basic 55So5oi3Og==", "header : ", "send text "}));

    // Without a proxyAddress, the user and password are not used.
    RecordingRequest noProxy;
    httpRequest({.url = kUrl, .proxyUser = "u", .proxyPassword = "p", .requestObject = &noProxy});
    EXPECT_TRUE(noProxy.callsStartingWith("credentials").empty());
    EXPECT_TRUE(noProxy.callsStartingWith("header Proxy-Authorization").empty());

    // Target 0 still passes the credentials, but no Proxy-Authorization header is written for it.
    RecordingRequest forServer;
    httpRequest({.url = kUrl,
                 .proxyAddress = "p:1",
                 .proxyUser = "u",
                 .proxyPassword = "p",
                 .credentialTarget = 0,
                 .requestObject = &forServer});
    EXPECT_EQ(forServer.callsStartingWith("credentials"),
              std::vector<std::string>{"credentials u p 0"});
    EXPECT_TRUE(forServer.callsStartingWith("header Proxy-Authorization").empty());
}

// An https URL alone sets no option, so the object keeps its own certificate checks.
TEST(HttpRequest, NoOptionEverTurnsCertificateChecksOff) {
    RecordingRequest request;
    httpRequest({.url = "https://example.org/", .requestObject = &request});
    EXPECT_TRUE(request.callsStartingWith("option").empty());
}

// The caller's header variable gets back normalised names plus the appended defaults; its first 61
// characters are the three given lines and the start of "Referer". Six headers are sent: Cookie
// first, taken from sentCookies with its prefix removed; then the given lines without keep-alive;
// then Referer, Accept-Language and User-Agent. Accept is not repeated because the caller set it.
// With mergeCookies false, sentCookies keeps the cleaned text.
TEST(HttpRequest, HeadersAreCompletedNormalisedAndWrittenBack) {
    RecordingRequest request;
    std::string headers = "x-trace-id: 7\r\nconnection: keep-alive\r\naccept: text/html";
    std::string sentCookies = "cookie: a=1; b=2";
    httpRequest({.url = kUrl,
                 .sentCookies = &sentCookies,
                 .requestHeaders = &headers,
                 .requestObject = &request,
                 .mergeCookies = false});
    EXPECT_EQ(headers.substr(0, 61),
              "X-Trace-Id: 7\r\nConnection: keep-alive\r\nAccept: text/html\r\nRef");
    auto headerCalls = request.callsStartingWith("header");
    ASSERT_EQ(headerCalls.size(), 6u);
    EXPECT_EQ(headerCalls[0], "header Cookie:  a=1; b=2"); // Cookie comes first, untrimmed
    EXPECT_EQ(headerCalls[1], "header X-Trace-Id: 7");
    EXPECT_EQ(headerCalls[2], "header Accept: text/html"); // keep-alive line left out
    EXPECT_EQ(sentCookies, " a=1; b=2");
}

// The collected "b=3; c=4" merges with the sent "a=1; b=2": b=3 replaces b=2 and a=1 follows. The
// result is written into both sent and received, replacing "stale". Response headers and status
// are copied through unchanged.
TEST(HttpRequest, CookiesAreCollectedAndMergedIntoBothVariables) {
    RecordingRequest request;
    std::string sent = "a=1; b=2";
    std::string received = "stale";
    std::string responseHeaders;
    int status = -1;
    httpRequest({.url = kUrl,
                 .sentCookies = &sent,
                 .receivedCookies = &received,
                 .responseHeaders = &responseHeaders,
                 .statusCode = &status,
                 .requestObject = &request});
    EXPECT_EQ(sent, "b=3; c=4; a=1");
    EXPECT_EQ(received, "b=3; c=4; a=1");
    EXPECT_EQ(responseHeaders, request.headers);
    EXPECT_EQ(status, 200);

    // Without sentCookies, received holds only the collected text and no Cookie header is sent.
    RecordingRequest unmerged;
    std::string onlyReceived;
    httpRequest({.url = kUrl, .receivedCookies = &onlyReceived, .requestObject = &unmerged});
    EXPECT_EQ(onlyReceived, "b=3; c=4");
    EXPECT_TRUE(unmerged.callsStartingWith("header Cookie").empty());

    // An empty sentCookies still sends a Cookie header, with an empty value.
    RecordingRequest emptyCookies;
    std::string none;
    httpRequest({.url = kUrl, .sentCookies = &none, .requestObject = &emptyCookies});
    EXPECT_EQ(emptyCookies.callsStartingWith("header Cookie"),
              std::vector<std::string>{"header Cookie: "});
}

// Non-empty postBytes are sent instead of postText; an empty buffer falls back to the text.
TEST(HttpRequest, BytesWinOverText) {
    RecordingRequest request;
    httpRequest({.url = kUrl,
                 .methodIndex = 1,
                 .postText = "text",
                 .postBytes = bufferFromText("bytes"),
                 .requestObject = &request});
    EXPECT_EQ(request.callsStartingWith("send"), std::vector<std::string>{"send bytes bytes"});
    RecordingRequest emptyBytes;
    httpRequest(
        {.url = kUrl, .postText = "text", .postBytes = ByteBuffer{}, .requestObject = &emptyBytes});
    EXPECT_EQ(emptyBytes.callsStartingWith("send"), std::vector<std::string>{"send text text"});
}

// The caller's object is reused rather than replaced, so the second call reads the changed body.
TEST(HttpRequest, AGivenObjectOutlivesTheCall) {
    RecordingRequest request;
    httpRequest({.url = kUrl, .requestObject = &request});
    request.body = bufferFromText("second");
    EXPECT_EQ(textFromBuffer(httpRequest({.url = kUrl, .requestObject = &request})), "second");
}

// The factory returns null, so no request object exists. httpRequest then returns an empty body
// and writes none of the output variables.
TEST(HttpRequest, FailedCreationWritesNothing) {
    std::string headers = "keep: me";
    std::string cookies = "a=1";
    std::string received = "old";
    std::string responseHeaders = "old";
    int status = 42;
    auto body = httpRequest({.url = kUrl,
                             .sentCookies = &cookies,
                             .receivedCookies = &received,
                             .requestHeaders = &headers,
                             .responseHeaders = &responseHeaders,
                             .statusCode = &status},
                            [] { return std::unique_ptr<HttpRequestObject>(); });
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(headers, "keep: me");
    EXPECT_EQ(cookies, "a=1");
    EXPECT_EQ(received, "old");
    EXPECT_EQ(responseHeaders, "old");
    EXPECT_EQ(status, 42);
}

// A reply with no status, headers or body collects no cookies, so merging only trims the sent
// "a=1;" to "a=1", and that text lands in received.
TEST(HttpRequest, AFailedRequestMergesWithNothing) {
    RecordingRequest request;
    request.body.clear();
    request.headers.clear();
    request.statusCode = 0;
    std::string sent = "a=1;";
    std::string received;
    httpRequest({.url = kUrl,
                 .sentCookies = &sent,
                 .receivedCookies = &received,
                 .requestObject = &request});
    EXPECT_EQ(received, "a=1");
}

} // namespace
