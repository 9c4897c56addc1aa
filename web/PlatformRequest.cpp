/*
 * Creates this platform's request object and runs its process-wide set-up, which is libcurl's
 * outside Windows.
 */
#include "PlatformRequest.h"

namespace ziduravev {

void initialiseHttp() {
#ifndef _WIN32
    initialiseCurl();
#endif
}

std::unique_ptr<HttpRequestObject> createPlatformRequest() {
    return std::make_unique<PlatformRequest>();
}

} // namespace ziduravev
