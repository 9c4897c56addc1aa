/*
 * Owns one POSIX descriptor and closes it when destroyed; it moves but does not copy, and -1 means
 * none.
 */
#pragma once

// A POSIX file descriptor that closes itself.

#ifndef _WIN32
#include <unistd.h>
#include <utility>

namespace ziduravev {

class UniqueFd final {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swaps rather than closes, so the moved-from object takes the old descriptor and closes it
    // later.
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~UniqueFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace ziduravev
#endif
