#pragma once

// The request object of this platform's HTTP client: WinHTTP on Windows, libcurl elsewhere.

#include "HttpRequestObject.h"

#include <memory>

#ifdef _WIN32
#include "WinHttpRequest.h"
#else
#include "CurlRequest.h"
#endif

namespace ziduravev {

#ifdef _WIN32
using PlatformRequest = WinHttpRequest;
#else
using PlatformRequest = CurlRequest;
#endif

// Process-wide set-up of the HTTP client; call once, early, before any thread makes a request.
void initialiseHttp();

// A new request object; null when none can be made.
std::unique_ptr<HttpRequestObject> createPlatformRequest();

} // namespace ziduravev
