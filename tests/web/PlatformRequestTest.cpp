// httpRequest over the platform's HTTP client against real servers on 127.0.0.1. On Linux the
// tests start the servers; under Wine the script that runs them does, and names them in
// ZIDURAVEV_TEST_SERVER, ZIDURAVEV_TEST_PROXY and ZIDURAVEV_TEST_TLS_SERVER.
#include "PlatformRequest.h"

#include "HttpRequest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#ifndef _WIN32
#include "LoopbackServer.h"
#endif

using namespace ziduravev;
using namespace std::chrono_literals;

namespace {

// Holds what one httpRequest call writes back; status stays -1 unless httpRequest writes a value.
struct Response {
    std::string body;
    std::string headers;
    int status = -1;
};

// Routes the call through the given object and points the response headers and status at the
// Response it returns, leaving the caller's options untouched.
Response request(HttpRequestObject& object, HttpRequestOptions options) {
    Response response;
    options.requestObject = &object;
    options.responseHeaders = &response.headers;
    options.statusCode = &response.status;
    response.body = textFromBuffer(httpRequest(options));
    return response;
}

// The addresses of the test servers: http://127.0.0.1:PORT without a trailing slash.
struct TestServers {
    // Base address without a trailing slash. It is empty on Windows when the variable is unset,
    // which makes every fixture test skip.
    std::string http;
    std::string proxy; // 127.0.0.1:PORT, demanding user "user", password "secret"
    // An https server whose certificate is signed by the test authority, which default trust does
    // not include.
    std::string untrustedTls;
    std::string expiredTls; // signed by the test authority, valid only in 2020 (Linux only)

    // TestServers is built once, on first use. Outside Windows this also starts the servers, which
    // then run until the program exits.
    static TestServers& get() {
        static TestServers servers;
        return servers;
    }

private:
    TestServers() {
#ifdef _WIN32
        // An unset variable becomes "", which SetUp reads as no server.
        auto variable = [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value ? value : "");
        };
        http = variable("ZIDURAVEV_TEST_SERVER");
        proxy = variable("ZIDURAVEV_TEST_PROXY");
        untrustedTls = variable("ZIDURAVEV_TEST_TLS_SERVER");
#else
        // Function-local statics, created on the first get() and kept until exit, so one set of
        // servers serves every test.
        static ziduravev::test::LoopbackServer server;
        static ziduravev::test::LoopbackServer proxyServer(
            {"--proxy-user", "user", "--proxy-password", "secret"});
        // url("") yields the base address, to which each test appends a path starting with "/".
        http = server.url("");
        proxy = "127.0.0.1:" + std::to_string(proxyServer.port());
        certificates_ = ziduravev::test::makeTestCertificates();
        // Built before the TLS servers that read this folder, so at exit it is destroyed after
        // them and the certificates are removed only once those servers have stopped.
        static struct RemoveAtExit {
            std::string folder;
            ~RemoveAtExit() { std::filesystem::remove_all(folder); }
        } removeCertificates{certificates_};
        static ziduravev::test::LoopbackServer tlsServer(
            {"--cert", certificates_ + "/server.pem", "--key", certificates_ + "/server.key"});
        untrustedTls = tlsServer.url("", true);
        // A second TLS server, presenting a certificate that is no longer valid.
        static ziduravev::test::LoopbackServer expiredServer(
            {"--cert", certificates_ + "/expired.pem", "--key", certificates_ + "/expired.key"});
        expiredTls = expiredServer.url("", true);
#endif
    }

public:
    // The certificate folder, reachable by the tests that need ca.pem; it stays empty on Windows.
    std::string certificates_;
};

class PlatformRequestTest : public testing::Test {
protected:
    // Skips, rather than fails, when no server address is known.
    void SetUp() override {
        if (TestServers::get().http.empty())
            GTEST_SKIP() << "no test server";
    }
    // Joins the base address and a path that starts with "/".
    static std::string url(const std::string& path) { return TestServers::get().http + path; }

    // A new PlatformRequest for each test.
    PlatformRequest platform_;
};

// The same default-header checks as over libcurl, here through the platform client.
TEST_F(PlatformRequestTest, GetSendsTheDefaultHeaders) {
    auto echoUrl = url("/echo");
    auto response = request(platform_, {.url = echoUrl, .methodIndex = 0});
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.starts_with("GET\n/echo\n")) << response.body;
    EXPECT_NE(response.body.find("Accept: */*"), std::string::npos);
    EXPECT_NE(response.body.find("Referer: " + echoUrl), std::string::npos);
    EXPECT_NE(response.body.find("Accept-Language: zh-cn"), std::string::npos);
    EXPECT_NE(response.body.find("User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"),
              std::string::npos);
    EXPECT_NE(response.headers.find("Content-Type: text/plain"), std::string::npos);
    EXPECT_FALSE(response.headers.starts_with("HTTP/"));
}

TEST_F(PlatformRequestTest, PostSendsHeadersAndBody) {
    std::string headers = "x-custom: 1";
    auto response = request(
        platform_,
        {.url = url("/echo"), .methodIndex = 1, .postText = "a=1&b=2", .requestHeaders = &headers});
    EXPECT_TRUE(response.body.starts_with("POST\n")) << response.body;
    EXPECT_NE(response.body.find("X-Custom: 1"), std::string::npos);
    EXPECT_NE(response.body.find("Content-Type: application/x-www-form-urlencoded"),
              std::string::npos);
    EXPECT_TRUE(response.body.ends_with("\n\na=1&b=2"));

    ByteBuffer bytes{'z', 0, 'y'};
    auto put = request(platform_, {.url = url("/echo"), .methodIndex = 3, .postBytes = bytes});
    EXPECT_TRUE(put.body.starts_with("PUT\n"));
}

// The cookie merge and the following Cookie header must match the libcurl results exactly.
TEST_F(PlatformRequestTest, CollectsAndMergesSetCookies) {
    std::string sent = "a=0; z=9";
    std::string received;
    request(platform_,
            {.url = url("/cookies"), .sentCookies = &sent, .receivedCookies = &received});
    EXPECT_EQ(received, "a=1; b=2; z=9");
    EXPECT_EQ(sent, "a=1; b=2; z=9");
    auto echoed = request(platform_, {.url = url("/echo"), .sentCookies = &sent});
    EXPECT_NE(echoed.body.find("Cookie: a=1; b=2; z=9"), std::string::npos);
}

TEST_F(PlatformRequestTest, FollowsRedirectsUnlessTold) {
    // The headers come from the final reply only, so the 302's Location line is absent.
    auto followed = request(platform_, {.url = url("/redirect")});
    EXPECT_EQ(followed.status, 200);
    EXPECT_TRUE(followed.body.starts_with("GET\n/echo")) << followed.body;
    EXPECT_EQ(followed.headers.find("Location"), std::string::npos); // the final response's lines

    auto stopped = request(platform_, {.url = url("/redirect"), .noRedirect = true});
    EXPECT_EQ(stopped.status, 302);
    EXPECT_NE(stopped.headers.find("Location: /echo"), std::string::npos);

    // Used because platform_ now has noRedirect set; a loop must end in failure.
    PlatformRequest fresh; // the option stays with the object it was set on
    auto loop = request(fresh, {.url = url("/redirect-loop")});
    EXPECT_EQ(loop.status, 0);
    EXPECT_EQ(loop.body, "");
}

TEST_F(PlatformRequestTest, ErrorStatusesKeepTheirBody) {
    auto response = request(platform_, {.url = url("/status/404")});
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "status page");
}

TEST_F(PlatformRequestTest, UnreachableHostGivesNothing) {
    // Port 1 on the loopback address: nothing listens there.
    auto response = request(platform_, {.url = "http://127.0.0.1:1/", .timeoutSeconds = 5});
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.headers, "");
}

TEST_F(PlatformRequestTest, ASilentServerEndsWithTheTimeout) {
    auto start = std::chrono::steady_clock::now();
    auto response = request(platform_, {.url = url("/silent"), .timeoutSeconds = 1});
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_GE(took, 900ms);
    // Ended by the one-second idle limit, not by the four limits added together.
    EXPECT_LT(took, 3s);
}

TEST_F(PlatformRequestTest, AnAbortFromAnotherThreadEndsTheRequestAtOnce) {
    std::chrono::steady_clock::duration took{};
    Response response;
    std::thread requester([&] {
        auto start = std::chrono::steady_clock::now();
        response = request(platform_, {.url = url("/silent"), .timeoutSeconds = 30});
        took = std::chrono::steady_clock::now() - start;
    });
    std::this_thread::sleep_for(300ms);
    platform_.abort();
    requester.join();
    EXPECT_LT(took, 5s);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
}

// Three misbehaving servers; none may hang or crash the request.
TEST_F(PlatformRequestTest, HostileServersNeverHangOrCrashTheRequest) {
    // A body of 100 MB arrives whole.
    auto big = request(platform_, {.url = url("/big?mb=100")});
    EXPECT_EQ(big.status, 200);
    // A body of exactly 100 · 1024 · 1024 bytes, with no body limit given.
    EXPECT_EQ(big.body.size(), 100u * 1024 * 1024);

    // Header lines without a colon or a name: an answer or a clean failure.
    auto malformed = request(platform_, {.url = url("/malformed")});
    // Either outcome passes, as long as a failure looks like any other: status 0 and an empty
    // body.
    EXPECT_TRUE((malformed.status == 200 && malformed.body == "ok") ||
                (malformed.status == 0 && malformed.body.empty()))
        << malformed.status << " " << malformed.body;

    // One byte a second keeps every idle time-out at bay; the four time-outs together bound it.
    auto start = std::chrono::steady_clock::now();
    auto drip = request(platform_, {.url = url("/drip"), .timeoutSeconds = 1});
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(drip.status, 0);
    EXPECT_EQ(drip.body, "");
    EXPECT_LT(took, 15s);
}

// maxBodyBytes is inclusive: a 1 MiB body passes at exactly 1 MiB and fails one byte below. A body
// without an announced length, or an endless one, fails once it grows past the limit. The
// ten-second time-out keeps every case bounded.
TEST_F(PlatformRequestTest, ABodyPastItsLimitFailsTheRequest) {
    struct Case {
        const char* path;
        int limit;
        std::size_t expectedBytes; // 0: the request fails
    };
    constexpr int kMebibyte = 1024 * 1024;
    const Case cases[] = {
        {"/big?mb=1", kMebibyte, kMebibyte},
        {"/big?mb=1", kMebibyte - 1, 0}, // its length announced
        {"/stream?mb=8", kMebibyte, 0},  // its length unannounced
        {"/stream", kMebibyte, 0},       // endless
    };
    for (const auto& c : cases) {
        auto response =
            request(platform_, {.url = url(c.path), .timeoutSeconds = 10, .maxBodyBytes = c.limit});
        EXPECT_EQ(response.body.size(), c.expectedBytes) << c.path << " " << c.limit;
        // A non-zero expected size means a full 200 reply; zero means the failure result, status
        // 0.
        EXPECT_EQ(response.status, c.expectedBytes ? 200 : 0) << c.path << " " << c.limit;
    }
}

// The proxy demands user "user" and password "secret". The .invalid origin cannot be reached, so
// the answer, marked X-Proxied, comes from the proxy itself. A wrong password gets the proxy's
// 407.
TEST_F(PlatformRequestTest, SendsBasicCredentialsToTheProxy) {
    const auto& address = TestServers::get().proxy;
    const std::string target = "http://origin.invalid/page";

    PlatformRequest withCredentials;
    auto response = request(
        withCredentials,
        {.url = target, .proxyAddress = address, .proxyUser = "user", .proxyPassword = "secret"});
    EXPECT_EQ(response.status, 200);
    // An absolute address, as proxies are asked (WinHTTP names the port as well).
    EXPECT_TRUE(response.body.starts_with("GET\nhttp://origin.invalid")) << response.body;
    // The path is checked apart from the host, since a port may follow the host.
    EXPECT_NE(response.body.find("/page\n"), std::string::npos);
    EXPECT_NE(response.headers.find("X-Proxied: True"), std::string::npos);

    PlatformRequest wrongPassword;
    auto refused = request(
        wrongPassword,
        {.url = target, .proxyAddress = address, .proxyUser = "user", .proxyPassword = "wrong"});
    EXPECT_EQ(refused.status, 407);
}

// Default trust does not include the test authority, so the result is the usual failure: status 0
// and an empty body.
TEST_F(PlatformRequestTest, RejectsACertificateFromAnUnknownAuthority) {
    PlatformRequest request_;
    auto rejected = request(request_, {.url = TestServers::get().untrustedTls + "/echo"});
    EXPECT_EQ(rejected.status, 0);
    EXPECT_EQ(rejected.body, "");
}

#ifndef _WIN32
// Even with the test authority trusted, the server must fail under a host name its certificate
// does not hold, and the expired server must fail too.
TEST_F(PlatformRequestTest, AcceptsOnlyAValidCertificateForTheHostFromATrustedAuthority) {
    const auto& servers = TestServers::get();
    CurlRequest trusting({.certificateAuthorityFile = servers.certificates_ + "/ca.pem"});
    auto accepted = request(trusting, {.url = servers.untrustedTls + "/echo"});
    EXPECT_EQ(accepted.status, 200);
    EXPECT_TRUE(accepted.body.starts_with("GET\n/echo"));

    // The same server under a name its certificate does not hold (a name that does reach this
    // machine, as plain HTTP shows).
    auto httpPort = servers.http.substr(servers.http.rfind(':'));
    ASSERT_EQ(request(trusting, {.url = "http://localhost" + httpPort + "/echo"}).status, 200);
    auto port = servers.untrustedTls.substr(servers.untrustedTls.rfind(':'));
    auto wrongHost = request(trusting, {.url = "https://localhost" + port + "/echo"});
    EXPECT_EQ(wrongHost.status, 0);

    auto expired = request(trusting, {.url = servers.expiredTls + "/echo"});
    EXPECT_EQ(expired.status, 0);
    EXPECT_EQ(expired.body, "");
}

// Through a CONNECT tunnel the origin sees only the request: the proxy's password goes to the
// proxy alone.
TEST_F(PlatformRequestTest, ProxyCredentialsNeverReachTheSiteBehindATunnel) {
    // An https request through the proxy, with the proxy's credentials. The echoed request must
    // contain neither the Proxy-Authorization header nor its Base64 value.
    const auto& servers = TestServers::get();
    CurlRequest trusting({.certificateAuthorityFile = servers.certificates_ + "/ca.pem"});
    auto response = request(trusting, {.url = servers.untrustedTls + "/echo",
                                       .proxyAddress = servers.proxy,
                                       .proxyUser = "user",
                                       .proxyPassword = "secret"});
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.starts_with("GET\n/echo\n")) << response.body; // the origin's echo
    EXPECT_EQ(response.body.find("Proxy-Authorization"), std::string::npos) << response.body;
    EXPECT_EQ(response.body.find("dXNlcjpzZWNyZXQ="), std::string::npos); // user:secret
}

// With the test authority trusted, a redirect from https to https is followed. One to plain http
// is not, whatever the scheme's letter case. A redirect from http to https is followed.
TEST_F(PlatformRequestTest, NeverFollowsARedirectFromHttpsToHttp) {
    const auto& servers = TestServers::get();
    CurlRequest trusting({.certificateAuthorityFile = servers.certificates_ + "/ca.pem"});
    auto secure = request(trusting, {.url = servers.untrustedTls + "/redirect"});
    EXPECT_EQ(secure.status, 200); // https to https is followed
    EXPECT_TRUE(secure.body.starts_with("GET\n/echo"));

    // The scheme in any letter case is https.
    auto shouted = "HTTPS" + servers.untrustedTls.substr(5);
    for (const auto& start : {servers.untrustedTls, shouted}) {
        // redirect-to answers with a redirect to the address in its url parameter, here the
        // plain-http echo.
        auto downgraded =
            request(trusting, {.url = start + "/redirect-to?url=" + servers.http + "/echo"});
        // A blocked downgrade needs only a status other than 200, and no echo in the body.
        EXPECT_NE(downgraded.status, 200) << start;
        EXPECT_EQ(downgraded.body.find("GET\n/echo"), std::string::npos) << downgraded.body;
    }

    // Plain http may still go to https.
    auto upgraded = request(
        trusting, {.url = servers.http + "/redirect-to?url=" + servers.untrustedTls + "/echo"});
    EXPECT_EQ(upgraded.status, 200);
}
#endif

} // namespace
