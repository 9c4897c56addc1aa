#pragma once

#include <cstdint>

namespace ziduravev {

// A row of the batch, and the job that converts it: given once, never reused in a run.
using RowId = std::uint64_t;

} // namespace ziduravev
