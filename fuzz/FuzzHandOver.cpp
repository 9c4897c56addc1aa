// Hand-over bytes of any shape, in pieces of any size: the reader keeps to its bounds, and paths
// sent by the window's own sender come back as sent, however the stream is cut.
#include "FuzzCheck.h"
#include "HandOverMessages.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace ziduravev;
using ziduravev::fuzz::require;

namespace {

using Messages = std::vector<std::vector<std::string>>;

Messages readInPieces(std::string_view stream, FuzzedDataProvider& cuts, bool& failed) {
    HandOverReader reader;
    Messages messages;
    while (!stream.empty()) {
        auto piece =
            std::min<std::size_t>(cuts.ConsumeIntegralInRange<std::size_t>(1, 64), stream.size());
        // A message without paths is the window's "show yourself".
        for (auto& message : reader.feed(stream.substr(0, piece))) {
            for (const auto& path : message)
                require(!path.empty() && path.size() <= kLongestHandedPath &&
                        path.find('\0') == std::string::npos);
            messages.push_back(std::move(message));
        }
        stream.remove_prefix(piece);
    }
    require(messages.size() <= kMostHandOverMessages);
    failed = reader.failed();
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto stream = input.ConsumeRandomLengthString(4096);
    bool failed = false;
    readInPieces(stream, input, failed);

    Messages sent;
    std::string encoded;
    while (input.remaining_bytes() > 0 && sent.size() < kMostHandOverMessages) {
        std::vector<std::string> paths;
        auto count = input.ConsumeIntegralInRange<int>(0, 4);
        for (int i = 0; i < count; ++i)
            paths.push_back(input.ConsumeRandomLengthString(64));
        auto message = handOverMessage(paths);
        if (message.empty())
            continue; // an empty path or a NUL in one: nothing is sent
        encoded += message;
        sent.push_back(std::move(paths));
    }
    auto received = readInPieces(encoded, input, failed);
    require(!failed && received == sent);
    return 0;
}
