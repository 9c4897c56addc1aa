// The result reader on any bytes: never reads outside what it was given, never crashes, and a
// file it calls whole has every track's data inside it.
#include "FuzzCheck.h"
#include "Mp4Contents.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto contents = ziduravev::readMp4Contents(bytes);
    ziduravev::fuzz::require(!contents.whole || contents.problem.empty());
    return 0;
}
