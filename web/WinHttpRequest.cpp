#include "WinHttpRequest.h"

#include "Text.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>

namespace ziduravev {
namespace {

std::wstring wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                     nullptr, 0);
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

bool sameHeaderName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && toUpperAscii(a) == toUpperAscii(b);
}

// Closes a WinHTTP handle unless abort() has taken it already.
void closeHandle(std::mutex& mutex, void*& handle) {
    std::lock_guard lock(mutex);
    if (handle) {
        WinHttpCloseHandle(handle);
        handle = nullptr;
    }
}

} // namespace

WinHttpRequest::WinHttpRequest() = default;

WinHttpRequest::~WinHttpRequest() { abort(); }

void WinHttpRequest::setTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
    timeouts_ = std::vector<int>{resolveMs, connectMs, sendMs, receiveMs};
}

void WinHttpRequest::setProxy(int setting, std::string_view proxyAddress) {
    proxy_ = setting == kProxySettingNamedServer ? std::string(proxyAddress) : std::string();
}

void WinHttpRequest::open(std::string_view method, std::string_view url, bool) {
    method_ = method;
    url_ = url;
    headers_.clear();
    body_.clear();
    headerText_.clear();
    status_ = 0;
}

void WinHttpRequest::setOption(int option, int value) {
    if (option == kOptionEnableRedirects)
        followRedirects_ = value != 0;
}

void WinHttpRequest::setCredentials(std::string_view user, std::string_view password,
                                    int target) {
    user_ = user;
    password_ = password;
    credentialTarget_ = target;
}

void WinHttpRequest::setRequestHeader(std::string_view name, std::string_view value) {
    if (name.empty())
        return;
    auto same = [&](const auto& header) { return sameHeaderName(header.first, name); };
    if (auto found = std::find_if(headers_.begin(), headers_.end(), same); found != headers_.end())
        found->second = value;
    else
        headers_.emplace_back(name, value);
}

void WinHttpRequest::send(std::string_view text) { perform(text); }

void WinHttpRequest::send(const ByteBuffer& bytes) {
    perform(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ByteBuffer WinHttpRequest::responseBody() { return body_; }

std::string WinHttpRequest::allResponseHeaders() { return headerText_; }

int WinHttpRequest::status() { return status_; }

void WinHttpRequest::abort() {
    aborted_ = true;
    // Closing the handles makes a blocked WinHTTP call on another thread return at once.
    closeHandle(handlesMutex_, request_);
    closeHandle(handlesMutex_, connection_);
    closeHandle(handlesMutex_, session_);
}

void WinHttpRequest::perform(std::string_view body) {
    body_.clear();
    headerText_.clear();
    status_ = 0;
    if (aborted_)
        return;

    auto wideUrl = wide(url_);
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
    {
        std::lock_guard lock(handlesMutex_);
        if (aborted_)
            return;
        session_ = WinHttpOpen(L"ziduravev", proxy_.empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY
                                                            : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                               proxy_.empty() ? WINHTTP_NO_PROXY_NAME : wideProxy.c_str(),
                               WINHTTP_NO_PROXY_BYPASS, 0);
        if (!session_)
            return;
        if (timeouts_)
            WinHttpSetTimeouts(session_, (*timeouts_)[0], (*timeouts_)[1], (*timeouts_)[2],
                               (*timeouts_)[3]);
        connection_ = WinHttpConnect(session_, host.c_str(), parts.nPort, 0);
        if (connection_)
            request_ = WinHttpOpenRequest(connection_, wide(method_).c_str(), path.c_str(),
                                          nullptr, WINHTTP_NO_REFERER,
                                          WINHTTP_DEFAULT_ACCEPT_TYPES,
                                          secure ? WINHTTP_FLAG_SECURE : 0);
    }
    auto finish = [this](bool succeeded) {
        if (!succeeded || aborted_) {
            body_.clear();
            headerText_.clear();
            status_ = 0;
        }
        closeHandle(handlesMutex_, request_);
        closeHandle(handlesMutex_, connection_);
        closeHandle(handlesMutex_, session_);
    };
    HINTERNET request = request_;
    if (!request) {
        finish(false);
        return;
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
        bool forProxy = credentialTarget_ == kCredentialsForProxy;
        WinHttpSetOption(request, forProxy ? WINHTTP_OPTION_PROXY_USERNAME : WINHTTP_OPTION_USERNAME,
                         wideUser.data(), static_cast<DWORD>(wideUser.size()));
        WinHttpSetOption(request, forProxy ? WINHTTP_OPTION_PROXY_PASSWORD : WINHTTP_OPTION_PASSWORD,
                         widePassword.data(), static_cast<DWORD>(widePassword.size()));
    }
    for (const auto& [name, value] : headers_) {
        auto line = wide(concatTexts({name, ": ", value}));
        WinHttpAddRequestHeaders(request, line.c_str(), static_cast<DWORD>(line.size()),
                                 WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
    }

    auto* data = body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data());
    auto length = static_cast<DWORD>(body.size());
    if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length, 0) ||
        !WinHttpReceiveResponse(request, nullptr)) {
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
        rawHeaders.resize(headerBytes / sizeof(wchar_t));
        // The status line goes, and so do the empty lines at the end.
        auto text = narrow(rawHeaders);
        auto firstBreak = text.find("\r\n");
        text = firstBreak == std::string::npos ? std::string() : text.substr(firstBreak + 2);
        while (text.ends_with("\r\n"))
            text.resize(text.size() - 2);
        headerText_ = text;
    }

    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available)) {
            finish(false);
            return;
        }
        if (available == 0)
            break;
        auto at = body_.size();
        body_.resize(at + available);
        DWORD read = 0;
        if (!WinHttpReadData(request, body_.data() + at, available, &read)) {
            finish(false);
            return;
        }
        body_.resize(at + read);
    }
    status_ = static_cast<int>(code);
    finish(true);
}

} // namespace ziduravev
