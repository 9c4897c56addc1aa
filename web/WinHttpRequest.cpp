/*
 * Runs one HTTP request through WinHTTP in asynchronous mode while the calling thread blocks.
 * perform() opens the session, connection and request handles, then after each asynchronous call
 * waits on an event that the status callback sets, or on the abort event. A heap AsyncState,
 * reached by the callback through the request's context value, carries the byte counts, the
 * failure flag and the buffers. The callback frees it when the request handle closes. The status,
 * header lines and body go into the base class's fields, and a failure or abort leaves them empty.
 */
#include "WinHttpRequest.h"

#include "Text.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <windows.h>
#include <winhttp.h>

namespace ziduravev {
namespace {

// Works in two passes: the first call only measures the UTF-16 length and the second fills a
// string of that size. Empty input returns early because a zero-length source makes the conversion
// call fail.
std::wstring wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(),
                        length);
    return result;
}

std::string narrow(std::wstring_view text) {
    if (text.empty())
        return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length, nullptr, nullptr);
    return result;
}

struct InternetHandleDeleter {
    void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleDeleter>;

struct EventDeleter {
    void operator()(void* handle) const { CloseHandle(handle); }
};
using Event = std::unique_ptr<void, EventDeleter>;

// What WinHTTP's callbacks report for one request, and the buffers WinHTTP works on. It lives
// until the request handle has closed, which after an abort may be long after the request
// object gave up on it: the closing callback deletes it.
struct AsyncState {
    // This event resets itself automatically, so each SetEvent releases one wait and then clears.
    // Each completed() call therefore takes the signal of the single operation started before it.
    Event completed{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    DWORD bytes = 0;
    bool failed = false;
    std::string requestBody;
    std::vector<unsigned char> readBuffer;
};

// Runs on WinHTTP's threads. Only the request handle gets a context value, so calls for the
// session and connection handles arrive with zero and are ignored. For the request, each
// completion stores its result and sets the event that perform() waits on.
void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                       DWORD informationLength) {
    auto* state = reinterpret_cast<AsyncState*>(context);
    if (!state)
        return;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        state->bytes = *static_cast<DWORD*>(information);
        SetEvent(state->completed.get());
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        state->bytes = informationLength;
        SetEvent(state->completed.get());
        break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        SetEvent(state->completed.get());
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        state->failed = true;
        SetEvent(state->completed.get());
        break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        delete state; // the last callback of the request
        break;
    default:
        break;
    }
}

} // namespace

// The event resets only by hand and starts clear. Once abort() sets it, it stays set, so every
// later wait in perform() returns at once.
WinHttpRequest::WinHttpRequest() : abortEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WinHttpRequest::~WinHttpRequest() {
    if (abortEvent_)
        CloseHandle(abortEvent_);
}

void WinHttpRequest::abort() {
    aborted_ = true;
    if (abortEvent_)
        SetEvent(abortEvent_);
}

void WinHttpRequest::perform(std::string_view body) {
    if (aborted_)
        return;

    auto wideUrl = wide(url_);
    // With non-zero lengths and null pointers, WinHttpCrackUrl points each part into wideUrl, so
    // the parts are copied out while that string lives. The query is appended to the path, so a
    // URL with path /a and query ?x=1 requests /a?x=1.
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts))
        return;
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    auto wideProxy = wide(proxy_);
    InternetHandle session(
        WinHttpOpen(L"ziduravev",
                    proxy_.empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                    proxy_.empty() ? WINHTTP_NO_PROXY_NAME : wideProxy.c_str(),
                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session || !abortEvent_)
        return;
    // The callback is set on the session so that the request handle inherits it. Its context
    // argument stays zero, and the state arrives later through the request's own context value.
    WinHttpSetStatusCallback(session.get(), onStatus,
                             WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                             0);
    if (timeouts_)
        WinHttpSetTimeouts(session.get(), timeouts_->resolveMs, timeouts_->connectMs,
                           timeouts_->sendMs, timeouts_->receiveMs);
    InternetHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection)
        return;
    HINTERNET request = WinHttpOpenRequest(
        connection.get(), wide(method_).c_str(), path.c_str(), nullptr, WINHTTP_NO_REFERER,
        WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    if (!request)
        return;

    auto* state = new AsyncState;
    // The body is copied into the state so that the bytes WinHTTP sends stay valid even when an
    // abort returns from perform() before the send has finished.
    state->requestBody = body;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &state, sizeof state)) {
        delete state;
        WinHttpCloseHandle(request);
        return;
    }
    // One deadline covers the whole exchange, from sending to the last read. With totalMs of
    // 30000, a wait starting 12000 ms in may last 18000 ms. A wait starting after the deadline
    // only checks whether the event is already set.
    ULONGLONG deadline = 0;
    if (timeouts_)
        deadline = GetTickCount64() + static_cast<ULONGLONG>(timeouts_->totalMs());
    // Waits for the operation just started; false when it failed, ran out of time or the
    // request was aborted.
    auto completed = [&] {
        HANDLE events[] = {state->completed.get(), abortEvent_};
        DWORD wait = INFINITE;
        if (timeouts_) {
            auto now = GetTickCount64();
            wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        // Only the completion event counts as success, while the abort event or a timeout gives
        // another result. When both events are set the lower index wins, which is why aborted_ is
        // checked as well.
        return WaitForMultipleObjects(2, events, FALSE, wait) == WAIT_OBJECT_0 && !state->failed &&
               !aborted_;
    };
    auto finish = [&](bool succeeded) {
        if (!succeeded || aborted_) {
            body_.clear();
            headers_.clear();
            status_ = 0;
        }
        WinHttpCloseHandle(request); // `state` goes with the handle's last callback
    };

    if (timeouts_) {
        // On the request too, and the wait for the response's headers by name: not every
        // WinHTTP passes the session's on or lets the receive time-out cover that wait.
        WinHttpSetTimeouts(request, timeouts_->resolveMs, timeouts_->connectMs, timeouts_->sendMs,
                           timeouts_->receiveMs);
        DWORD receive = static_cast<DWORD>(timeouts_->receiveMs);
        WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receive,
                         sizeof receive);
    }
    if (!followRedirects_) {
        DWORD disable = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof disable);
    } else {
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
        WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    }
    if (!user_.empty()) {
        auto wideUser = wide(user_);
        auto widePassword = wide(password_);
        // Credentials go either to the proxy or to the server, with lengths given in characters.
        bool forProxy = credentialTarget_ == kCredentialsForProxy;
        WinHttpSetOption(request,
                         forProxy ? WINHTTP_OPTION_PROXY_USERNAME : WINHTTP_OPTION_USERNAME,
                         wideUser.data(), static_cast<DWORD>(wideUser.size()));
        WinHttpSetOption(request,
                         forProxy ? WINHTTP_OPTION_PROXY_PASSWORD : WINHTTP_OPTION_PASSWORD,
                         widePassword.data(), static_cast<DWORD>(widePassword.size()));
    }
    for (const auto& [name, value] : requestHeaders_) {
        // Inside a tunnel the request's headers reach the site: the proxy's credentials go
        // only through the proxy options above.
        if (secure && toUpperAscii(name) == "PROXY-AUTHORIZATION")
            continue;
        // With ADD and REPLACE, a header the request already has takes the caller's value instead
        // of appearing twice.
        auto line = wide(concatTexts({name, ": ", value}));
        WinHttpAddRequestHeaders(request, line.c_str(), static_cast<DWORD>(line.size()),
                                 WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
    }

    auto& requestBody = state->requestBody;
    auto* data = requestBody.empty() ? WINHTTP_NO_REQUEST_DATA : requestBody.data();
    auto length = static_cast<DWORD>(requestBody.size());
    if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length,
                            reinterpret_cast<DWORD_PTR>(state)) ||
        !completed() || !WinHttpReceiveResponse(request, nullptr) || !completed()) {
        finish(false);
        return;
    }

    DWORD code = 0;
    DWORD codeSize = sizeof code;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &code, &codeSize, WINHTTP_NO_HEADER_INDEX);
    DWORD headerBytes = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        nullptr, &headerBytes, WINHTTP_NO_HEADER_INDEX);
    std::wstring rawHeaders(headerBytes / sizeof(wchar_t), L'\0');
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                            rawHeaders.data(), &headerBytes, WINHTTP_NO_HEADER_INDEX)) {
        // On success the length leaves out the terminator, so the string is cut to the text. A
        // status line "HTTP/1.1 200 OK", then "A: 1", then an empty line ends up as just "A: 1".
        rawHeaders.resize(headerBytes / sizeof(wchar_t));
        // The status line goes, and so do the empty lines at the end.
        auto text = narrow(rawHeaders);
        auto firstBreak = text.find("\r\n");
        text = firstBreak == std::string::npos ? std::string() : text.substr(firstBreak + 2);
        while (text.ends_with("\r\n"))
            text.resize(text.size() - 2);
        headers_ = text;
    }

    for (;;) {
        // Each round asks how many bytes are ready, and zero ends the body. It then sizes the
        // buffer to that count, reads, and appends what READ_COMPLETE reported.
        if (!WinHttpQueryDataAvailable(request, nullptr) || !completed()) {
            finish(false);
            return;
        }
        DWORD available = state->bytes;
        if (available == 0)
            break;
        auto& buffer = state->readBuffer;
        buffer.resize(available);
        if (!WinHttpReadData(request, buffer.data(), available, nullptr) || !completed()) {
            finish(false);
            return;
        }
        // body_ never exceeds the limit because this check comes before each append, so the
        // subtraction cannot wrap. With a limit of 1000, 900 bytes kept and 150 just read, 150 >
        // 100 fails the request.
        if (maxBodyBytes_ && state->bytes > *maxBodyBytes_ - body_.size()) {
            finish(false);
            return;
        }
        body_.insert(body_.end(), buffer.begin(), buffer.begin() + state->bytes);
    }
    // The status is set only on the full path. finish(true) still clears everything when an abort
    // came in meanwhile.
    status_ = static_cast<int>(code);
    finish(true);
}

} // namespace ziduravev
