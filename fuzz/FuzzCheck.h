#pragma once

#include <cstdlib>

namespace ziduravev::fuzz {

// A broken promise is a crash, which the fuzzer keeps as a finding.
inline void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace ziduravev::fuzz
