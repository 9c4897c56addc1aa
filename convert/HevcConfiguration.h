#pragma once

#include <string_view>

namespace ziduravev {

// Whether an HEVC configuration record (ISO/IEC 14496-15 "hvcC") holds the stream's VPS, SPS and
// PPS: only then may its MP4 sample entry be "hvc1", the tag Apple's players need, whose
// decoders read the parameter sets from the record alone.
bool holdsHevcParameterSets(std::string_view record);

} // namespace ziduravev
