#pragma once

// Windows: who a process runs as, and a handle that closes itself.

#include <memory>
#include <vector>
#include <windows.h>

namespace ziduravev {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// The user a process runs as, as a SID's bytes; empty when it cannot be told.
std::vector<unsigned char> userOf(HANDLE process);

} // namespace ziduravev
