#pragma once

#include "HttpRequestObject.h"

#include <memory>

namespace ziduravev {

// A new request object of this platform's HTTP client; null when none can be made.
std::unique_ptr<HttpRequestObject> createPlatformRequest();

} // namespace ziduravev
