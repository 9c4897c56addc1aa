#pragma once

#include "ByteBuffer.h"

#include <string>

namespace ziduravev {

// RFC 4648 Base64 with the standard alphabet and padding, on one line.
std::string base64Encode(const ByteBuffer& bytes);

} // namespace ziduravev
