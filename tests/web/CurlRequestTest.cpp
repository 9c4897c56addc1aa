// httpRequest over libcurl against real servers on 127.0.0.1.
#include "CurlRequest.h"

#include "HttpRequest.h"
#include "LoopbackServer.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace ziduravev;
using namespace ziduravev::test;
using namespace std::chrono_literals;

namespace {

// Holds what httpRequest writes back for one call. status starts at -1, so the 0 the failure tests
// expect shows that httpRequest really wrote it.
struct Response {
    std::string body;
    std::string headers;
    int status = -1;
};

// Takes the options by value. It routes the request through the given object and points the
// response headers and status at this call's Response without touching the caller's options. The
// body comes back as bytes and is turned into text.
Response request(HttpRequestObject& object, HttpRequestOptions options) {
    Response response;
    options.requestObject = &object;
    options.responseHeaders = &response.headers;
    options.statusCode = &response.status;
    response.body = textFromBuffer(httpRequest(options));
    return response;
}

// One loopback server serves the whole suite: it is created before the first test and deleted
// after the last. gtest builds a new fixture, and so a new CurlRequest, for every test.
class CurlRequestTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new LoopbackServer(); }
    static void TearDownTestSuite() { delete server_; }
    // Stops a test at once if the shared server failed to start, so later checks never run against
    // nothing.
    void SetUp() override { ASSERT_TRUE(server_->isRunning()); }

    static LoopbackServer* server_;
    CurlRequest curl_;
};

LoopbackServer* CurlRequestTest::server_ = nullptr;

// The checks on /echo show that it answers with the method, the path and the header lines it
// received. The four defaults must appear, with the request's own URL as Referer. The response
// headers come back without the status line, so they must not start with "HTTP/".
TEST_F(CurlRequestTest, GetSendsTheDefaultHeaders) {
    auto url = server_->url("/echo");
    auto response = request(curl_, {.url = url, .methodIndex = 0});
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.starts_with("GET\n/echo\n")) << response.body;
    EXPECT_NE(response.body.find("Accept: */*"), std::string::npos);
    EXPECT_NE(response.body.find("Referer: " + url), std::string::npos);
    EXPECT_NE(response.body.find("Accept-Language: zh-cn"), std::string::npos);
    EXPECT_NE(response.body.find("User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"),
              std::string::npos);
    EXPECT_NE(response.headers.find("Content-Type: text/plain"), std::string::npos);
    EXPECT_FALSE(response.headers.starts_with("HTTP/"));
}

// Header names are normalised before sending, so "x-custom" arrives as "X-Custom". POST also gets
// the form Content-Type, and the echoed body follows the blank line after the headers.
TEST_F(CurlRequestTest, PostSendsHeadersAndBody) {
    std::string headers = "x-custom: 1";
    auto response = request(curl_, {.url = server_->url("/echo"),
                                    .methodIndex = 1,
                                    .postText = "a=1&b=2",
                                    .requestHeaders = &headers});
    EXPECT_TRUE(response.body.starts_with("POST\n")) << response.body;
    EXPECT_NE(response.body.find("X-Custom: 1"), std::string::npos);
    EXPECT_NE(response.body.find("Content-Type: application/x-www-form-urlencoded"),
              std::string::npos);
    EXPECT_TRUE(response.body.ends_with("\n\na=1&b=2"));

    // A buffer with a zero byte inside it, sent with method index 3 (PUT).
    ByteBuffer bytes{'z', 0, 'y'};
    auto put = request(curl_, {.url = server_->url("/echo"), .methodIndex = 3, .postBytes = bytes});
    EXPECT_TRUE(put.body.starts_with("PUT\n"));
}

// /cookies sets a=1 and b=2. Merging puts the received cookies first, lets a=1 replace a=0, keeps
// z=9 from the sent text, and writes the result to both variables.
TEST_F(CurlRequestTest, CollectsAndMergesSetCookies) {
    std::string sent = "a=0; z=9";
    std::string received;
    request(curl_,
            {.url = server_->url("/cookies"), .sentCookies = &sent, .receivedCookies = &received});
    EXPECT_EQ(received, "a=1; b=2; z=9");
    EXPECT_EQ(sent, "a=1; b=2; z=9");
    // The merged text is what goes out as the Cookie header on the next request.
    auto echoed = request(curl_, {.url = server_->url("/echo"), .sentCookies = &sent});
    EXPECT_NE(echoed.body.find("Cookie: a=1; b=2; z=9"), std::string::npos);
}

TEST_F(CurlRequestTest, FollowsRedirectsUnlessTold) {
    auto followed = request(curl_, {.url = server_->url("/redirect")});
    EXPECT_EQ(followed.status, 200);
    EXPECT_TRUE(followed.body.starts_with("GET\n/echo")) << followed.body;
    EXPECT_EQ(followed.headers.find("Location"), std::string::npos); // the final response's lines

    // With noRedirect the 302 itself comes back, Location header included.
    auto stopped = request(curl_, {.url = server_->url("/redirect"), .noRedirect = true});
    EXPECT_EQ(stopped.status, 302);
    EXPECT_NE(stopped.headers.find("Location: /echo"), std::string::npos);

    CurlRequest fresh; // the option stays with the object it was set on
    // A redirect loop ends as a failed request: status 0 and an empty body.
    auto loop = request(fresh, {.url = server_->url("/redirect-loop")});
    EXPECT_EQ(loop.status, 0);
    EXPECT_EQ(loop.body, "");
}

// A 404 is not treated as a failure: its status and body come through as a 200's would.
TEST_F(CurlRequestTest, ErrorStatusesKeepTheirBody) {
    auto response = request(curl_, {.url = server_->url("/status/404")});
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "status page");
}

TEST_F(CurlRequestTest, UnreachableHostGivesNothing) {
    LoopbackServer closed;
    auto port = closed.port();
    // Ending the server releases its port, so nothing listens there during the request below.
    closed.~LoopbackServer();
    new (&closed) LoopbackServer(); // keep the object valid for its destructor
    auto response = request(curl_, {.url = "http://127.0.0.1:" + std::to_string(port) + "/"});
    // A refused connection writes status 0 and leaves body and response headers empty.
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.headers, "");
}

// /silent never answers. With a one-second limit the call must end after about a second; the 900
// ms floor allows for clock slack, and the ten-second ceiling shows the limit took effect.
TEST_F(CurlRequestTest, ASilentServerEndsWithTheTimeout) {
    auto start = std::chrono::steady_clock::now();
    auto response = request(curl_, {.url = server_->url("/silent"), .timeoutSeconds = 1});
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 10s);
}

// The request runs on its own thread with a 30-second limit. abort() from the test thread after
// 300 ms must end it within 5 seconds, with the same empty result as any other failure.
TEST_F(CurlRequestTest, AnAbortFromAnotherThreadEndsTheRequestAtOnce) {
    std::chrono::steady_clock::duration took{};
    Response response;
    std::thread requester([&] {
        auto start = std::chrono::steady_clock::now();
        response = request(curl_, {.url = server_->url("/silent"), .timeoutSeconds = 30});
        took = std::chrono::steady_clock::now() - start;
    });
    std::this_thread::sleep_for(300ms);
    curl_.abort();
    requester.join();
    EXPECT_LT(took, 5s);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
}

TEST(CurlProxy, SendsBasicCredentialsToTheProxy) {
    // A proxy that demands Basic credentials from this user and password.
    LoopbackServer proxy({"--proxy-user", "user", "--proxy-password", "secret"});
    ASSERT_TRUE(proxy.isRunning());
    auto address = "127.0.0.1:" + std::to_string(proxy.port());
    // A .invalid host never resolves, so any answer must come from the proxy, which receives the
    // absolute URL on its request line.
    const std::string target = "http://origin.invalid/page";

    CurlRequest withCredentials;
    auto response = request(
        withCredentials,
        {.url = target, .proxyAddress = address, .proxyUser = "user", .proxyPassword = "secret"});
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.starts_with("GET\nhttp://origin.invalid/page")) << response.body;
    EXPECT_NE(response.headers.find("X-Proxied: True"), std::string::npos);

    CurlRequest wrongPassword;
    auto refused = request(
        wrongPassword,
        {.url = target, .proxyAddress = address, .proxyUser = "user", .proxyPassword = "wrong"});
    // A wrong password is answered by the proxy with 407; each case uses its own CurlRequest.
    EXPECT_EQ(refused.status, 407);
}

// Every test makes its own certificate folder and a TLS server that reads its certificate and key
// from it.
class CurlTlsTest : public testing::Test {
protected:
    void SetUp() override {
        certificates_ = makeTestCertificates();
        ASSERT_FALSE(certificates_.empty());
        server_ = std::make_unique<LoopbackServer>(std::vector<std::string>{
            "--cert", certificates_ + "/server.pem", "--key", certificates_ + "/server.key"});
        ASSERT_TRUE(server_->isRunning());
    }
    void TearDown() override {
        // The server is stopped before the folder holding its certificate and key is removed.
        server_.reset();
        std::filesystem::remove_all(certificates_);
    }

    std::string certificates_;
    std::unique_ptr<LoopbackServer> server_;
};

// url(path, true) gives the server's https address. A CurlRequest given the test authority's file
// accepts the server's certificate.
TEST_F(CurlTlsTest, AcceptsACertificateFromATrustedAuthorityOnly) {
    CurlRequest trusting({.certificateAuthorityFile = certificates_ + "/ca.pem"});
    auto accepted = request(trusting, {.url = server_->url("/echo", true)});
    EXPECT_EQ(accepted.status, 200);
    EXPECT_TRUE(accepted.body.starts_with("GET\n/echo"));

    // Built with default settings, which do not include the test authority, so the handshake fails
    // with status 0 and an empty body.
    CurlRequest systemTrust;
    auto rejected = request(systemTrust, {.url = server_->url("/echo", true)});
    EXPECT_EQ(rejected.status, 0);
    EXPECT_EQ(rejected.body, "");
}

} // namespace
