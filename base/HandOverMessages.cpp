/*
 * Builds and reads the hand-over messages. handOverMessage ends each path with a NUL and puts the
 * body's length in front. HandOverReader::feed rebuilds whole messages from bytes that may be
 * split anywhere, keeping its partial state between calls in pending_ (length bytes first, then
 * the body), expected_ and messages_. splitPaths checks each finished body; any broken rule sets
 * failed_, after which feed returns nothing more.
 */
#include "HandOverMessages.h"

#include <algorithm>

namespace ziduravev {
namespace {

constexpr std::size_t kLengthBytes = 4;

// The paths of a message's body; none when any is empty or too long.
bool splitPaths(std::string_view body, std::vector<std::string>& paths) {
    // A body must end with a NUL, and removing that last terminator leaves the separators, so
    // "a\0b\0" becomes "a\0b" and gives "a" and "b". From feed an empty body never arrives, since
    // a length of 0 is handled there.
    if (body.empty() || body.back() != '\0')
        return false;
    body.remove_suffix(1);
    for (;;) {
        auto end = body.find('\0');
        auto path = body.substr(0, end);
        if (path.empty() || path.size() > kLongestHandedPath)
            return false;
        paths.emplace_back(path);
        if (end == std::string_view::npos)
            return true;
        body.remove_prefix(end + 1);
    }
}

} // namespace

std::string handOverMessage(const std::vector<std::string>& paths) {
    std::string body;
    for (const auto& path : paths) {
        if (path.empty() || path.size() > kLongestHandedPath ||
            path.find('\0') != std::string::npos)
            return {};
        body += path;
        body += '\0';
    }
    if (body.size() > kLongestHandOverMessage)
        return {};
    std::string message;
    // Writes the length most significant byte first: a 300-byte body gives the bytes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        message += static_cast<char>((body.size() >> shift) & 0xFF);
    return message + body;
}

std::vector<std::vector<std::string>> HandOverReader::feed(std::string_view bytes) {
    std::vector<std::vector<std::string>> messages;
    while (!failed_ && !bytes.empty()) {
        if (expected_ == 0) {
            // The length: gathered over as many arrivals as it takes.
            auto take = std::min(kLengthBytes - pending_.size(), bytes.size());
            pending_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (pending_.size() < kLengthBytes)
                break;
            for (unsigned char byte : pending_)
                expected_ = (expected_ << 8) | byte;
            pending_.clear();
            // The limit counts every message this reader has taken, so a seventeenth length fails
            // before its body is read.
            if (expected_ > kLongestHandOverMessage || messages_ == kMostHandOverMessages) {
                failed_ = true;
                break;
            }
            if (expected_ == 0) { // no paths: the window shows itself
                messages.emplace_back();
                ++messages_;
            }
            continue;
        }
        auto take = std::min(expected_ - pending_.size(), bytes.size());
        pending_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (pending_.size() < expected_)
            break;
        std::vector<std::string> paths;
        if (!splitPaths(pending_, paths)) {
            failed_ = true;
            break;
        }
        messages.push_back(std::move(paths));
        ++messages_;
        pending_.clear();
        // Lets go of the memory grown to the message's size, so a reader between messages holds
        // little.
        pending_.shrink_to_fit();
        expected_ = 0;
    }
    if (failed_) {
        pending_.clear();
        pending_.shrink_to_fit();
    }
    return messages;
}

} // namespace ziduravev
