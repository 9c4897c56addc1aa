/*
 * Runs one HTTP request on libcurl for a PreparedRequest. perform() turns the noted method, URL,
 * time-outs, proxy, credentials, headers and body limit into easy-handle options. It then drives
 * the handle through the multi handle in a polling loop. Callbacks fill a Transfer with body bytes
 * and header lines and refresh its activity time. Abort sets a shared flag and wakes the poll, and
 * the progress callback ends the transfer. Only a transfer that ends without error copies status,
 * body and headers into the response fields.
 */
#include "CurlRequest.h"

#include "Text.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace ziduravev {
namespace {

using Clock = std::chrono::steady_clock;

// Applies only when redirects are followed.
constexpr long kMostRedirects = 10;
// The loop checks the abort flag and the idle time-out at least this often; an idle time-out may
// therefore fire up to about 200 ms late.
constexpr int kPollMilliseconds = 200;

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

// std::call_once runs curl_global_init a single time even when several threads call in together.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Either handle may be null when libcurl cannot make one; perform then sends nothing.
struct CurlRequest::Handles {
    std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
    std::unique_ptr<CURLM, MultiDeleter> multi{curl_multi_init()};
};

namespace {

using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// curl_slist_append returns the list's head, or null on failure, in which case the old list is
// kept. The old nodes belong to the returned list, so they are released rather than freed before
// the pointer is replaced.
void append(HeaderList& list, const std::string& line) {
    if (auto* extended = curl_slist_append(list.get(), line.c_str())) {
        (void)list.release(); // the extended list holds the old one
        list.reset(extended);
    }
}

// Everything a handle points to during one transfer lives in this scope; when it ends, the
// handle's options are reset, so it keeps no pointer into freed memory.
class TransferScope {
public:
    explicit TransferScope(CURL* easy) : easy(easy) {}
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;
    // Resetting clears the error buffer, header lists and callback data pointers set on the
    // handle.
    ~TransferScope() { curl_easy_reset(easy); }

private:
    CURL* easy;
};

} // namespace

// What the callbacks of one transfer write into.
struct CurlRequest::Transfer {
    // The request's own abort flag, read by onProgress while the transfer runs.
    const std::atomic<bool>& aborted;
    std::optional<std::size_t> maxBody;
    ByteBuffer body = {};
    std::vector<std::string> headerLines = {};
    // Refreshed by the body and header callbacks; perform compares it with the idle limit.
    Clock::time_point lastActivity = Clock::now();

    // Returning fewer bytes than offered makes curl fail the transfer. For example, with a
    // 100-byte limit and 90 bytes held, a 20-byte chunk exceeds the 10 left, so 0 is returned. The
    // subtraction cannot wrap because the body never grows past the limit.
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        if (transfer->maxBody && size * count > *transfer->maxBody - transfer->body.size())
            return 0; // past the limit: curl ends the transfer with a write error
        transfer->body.insert(transfer->body.end(), data, data + size * count);
        transfer->lastActivity = Clock::now();
        return size * count;
    }

    // Lines come with their CR LF. A status line starts the list afresh, so only the last
    // response's header lines remain, without its status line; the empty line ending the headers
    // is skipped.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        while (line.ends_with('\n') || line.ends_with('\r'))
            line.remove_suffix(1);
        auto& lines = transfer->headerLines;
        if (line.starts_with("HTTP/"))
            lines.clear(); // a new response begins: after a redirect, 100 or a proxy's CONNECT
        else if (!line.empty())
            lines.emplace_back(line);
        transfer->lastActivity = Clock::now();
        return size * count;
    }

    // A non-zero return makes curl abort the transfer.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(self)->aborted ? 1 : 0;
    }
};

CurlRequest::CurlRequest(CurlRequestSettings settings)
    : settings_(std::move(settings)), handles_(std::make_unique<Handles>()) {
    initialiseCurl();
}

CurlRequest::~CurlRequest() = default;

// The wakeup ends a curl_multi_poll in progress, so the loop sees the flag at once rather than
// after up to 200 ms.
void CurlRequest::abort() {
    aborted_ = true;
    if (handles_->multi)
        curl_multi_wakeup(handles_->multi.get());
}

void CurlRequest::perform(std::string_view body) {
    CURL* easy = handles_->easy.get();
    CURLM* multi = handles_->multi.get();
    // The response stays as send() cleared it: status 0, empty body and headers.
    if (!easy || !multi || aborted_)
        return;

    // Starts from default options, so nothing from an earlier perform carries over.
    curl_easy_reset(easy);
    Transfer transfer{aborted_, maxBodyBytes_};
    char errors[CURL_ERROR_SIZE] = {};
    HeaderList headerList;
    HeaderList proxyHeaderList;
    // Locals are destroyed in reverse order, so the scope's reset runs while the buffer, header
    // lists and transfer still exist.
    TransferScope scope{easy}; // declared last: resets the handle before the above are freed
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    // Keeps libcurl from using signals, which matters when requests run on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMostRedirects);
    // A redirect never leaves https for plain http.
    const bool secure = url_.size() >= 6 && toUpperAscii(url_.substr(0, 6)) == "HTTPS:";
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.certificateAuthorityFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.certificateAuthorityFile.c_str());
    std::optional<Clock::duration> idleLimit;
    if (timeouts_) {
        // Name resolution and connecting form curl's connect phase; sending and receiving limit
        // how long the transfer may stand still.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::max(timeouts_->resolveMs, 0)) +
                             std::max(timeouts_->connectMs, 0));
        // For example, four phases of 15000 ms give 60000 ms for the whole request.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_->totalMs()));
        // The larger of the send and receive limits, at least 0; for example, 15000 and 20000 give
        // 20000 ms.
        idleLimit =
            std::chrono::milliseconds(std::max({0, timeouts_->sendMs, timeouts_->receiveMs}));
    }

    if (method_ == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method_ == "GET" && body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // Any body is sent as POST fields, even under another method. The size is set first,
        // because COPYPOSTFIELDS copies that many bytes, so a body may hold zero bytes; the copy
        // lets the view end before the transfer does.
        if (method_ == "POST" || !body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.data());
        }
        // For example, PUT with a body is sent as POST data under the PUT verb, and DELETE without
        // a body only gets the custom verb.
        if (method_ != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
    }

    if (!proxy_.empty())
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy_.c_str());
    else
        curl_easy_setopt(easy, CURLOPT_PROXY, ""); // no proxy from the environment either
    if (!user_.empty()) {
        // Proxy credentials use Basic; server credentials let curl pick any scheme the server
        // offers.
        if (credentialTarget_ == kCredentialsForProxy) {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, user_.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, password_.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
        } else {
            curl_easy_setopt(easy, CURLOPT_USERNAME, user_.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, password_.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        }
    }

    // Proxy credentials go to the proxy alone: through a CONNECT tunnel the request's own
    // headers reach the site.
    for (const auto& [name, value] : requestHeaders_) {
        // curl sends "Name;" as the header with an empty value; "Name:" would remove it instead.
        auto line = value.empty() ? concatTexts({name, ";"}) : concatTexts({name, ": ", value});
        append(toUpperAscii(name) == "PROXY-AUTHORIZATION" ? proxyHeaderList : headerList, line);
    }
    append(headerList, "Expect:"); // no waiting for "100 Continue" before a body
    // With separate header lists, the HTTPHEADER lines go to the site only and the PROXYHEADER
    // lines to the proxy only.
    curl_easy_setopt(easy, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(easy, CURLOPT_PROXYHEADER, proxyHeaderList.get());

    if (maxBodyBytes_) // a body announced longer fails before it arrives
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*maxBodyBytes_));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    CURLcode result = CURLE_OK;
    bool connected = false;
    bool ended = false;
    // The loop ends when curl reports the transfer done, the request is aborted, the multi handle
    // fails or the idle limit passes.
    curl_multi_add_handle(multi, easy);
    while (!ended && !aborted_) {
        int running = 0;
        // A multi-handle failure leaves ended false, so no response is stored.
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        int queued = 0;
        // Drains every queued message; only CURLMSG_DONE carries the transfer's result.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                ended = true;
            }
        }
        if (ended)
            break;
        // The connect time stays 0 until a connection is made, so the idle clock starts only then.
        curl_off_t connectTime = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
        if (!connected && connectTime > 0) {
            connected = true; // the connect time-out covered the way here
            transfer.lastActivity = Clock::now();
        }
        if (connected && idleLimit && Clock::now() - transfer.lastActivity > *idleLimit) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // Waits until a socket is ready, abort() wakes it, or 200 ms pass.
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    // Removed before the scope resets the handle and the locals it points to are freed.
    curl_multi_remove_handle(multi, easy);

    if (!ended || result != CURLE_OK || aborted_)
        return; // a failed request has no response: no body, no headers, status 0
    // The code is read only after a complete transfer, so a failure keeps status 0.
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    status_ = static_cast<int>(code);
    body_ = std::move(transfer.body);
    // For example, lines "Content-Type: a" and "Set-Cookie: b" become "Content-Type:
    // a\r\nSet-Cookie: b"; headers_ starts empty because send() cleared it.
    for (const auto& line : transfer.headerLines)
        headers_ += headers_.empty() ? line : concatTexts({"\r\n", line});
}

} // namespace ziduravev
