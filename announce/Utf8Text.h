#pragma once

#include "ByteBuffer.h"

#include <string>

namespace ziduravev {

// The body of a page as a text: valid UTF-8, every malformed sequence replaced by U+FFFD (one
// per maximal invalid part, as the platform decoders do), cut at the first zero character.
std::string utf8ToAnsi(const ByteBuffer& body);

} // namespace ziduravev
