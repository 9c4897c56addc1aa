#include "PlatformRequest.h"

#include "CurlRequest.h"

namespace ziduravev {

std::unique_ptr<HttpRequestObject> createPlatformRequest() {
    return std::make_unique<CurlRequest>();
}

} // namespace ziduravev
