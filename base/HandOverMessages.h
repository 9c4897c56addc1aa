#pragma once

// The messages `ziduravev --window FILE...` sends to the window that runs: a 4-byte big-endian
// length, then the paths as bytes, each ended by a NUL (a byte no path holds). A length of 0 holds
// no paths and asks the window to show itself. Everything is bounded, so a sender can make the
// window hold only a little, and each byte is read once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

inline constexpr std::size_t kLongestHandedPath = 4096;
inline constexpr std::size_t kLongestHandOverMessage = 1024 * 1024;
inline constexpr std::size_t kMostHandOverMessages = 16; // on one connection

// The message for the paths (none: "show yourself"); empty when they do not fit the bounds.
std::string handOverMessage(const std::vector<std::string>& paths);

class HandOverReader final {
public:
    // Takes what arrived; returns the messages completed by it, each as its paths. Once the
    // input breaks a rule the reader takes nothing more and failed() is true.
    std::vector<std::vector<std::string>> feed(std::string_view bytes);
    bool failed() const { return failed_; }
    // The bytes of an unfinished message held.
    std::size_t heldBytes() const { return pending_.size(); }

private:
    std::string pending_; // an unfinished message, its length already read when known
    std::size_t expected_ = 0;
    std::size_t messages_ = 0;
    bool failed_ = false;
};

} // namespace ziduravev
