/*
 * Walks an hvcC record's arrays of NAL units, checking every header and length against the
 * record's size, and answers true only when a non-empty unit of each of types 32, 33 and 34 turns
 * up. A record that is cut short anywhere gives false.
 */
#include "HevcConfiguration.h"

namespace ziduravev {

bool holdsHevcParameterSets(std::string_view record) {
    auto byte = [record](std::size_t at) { return static_cast<unsigned char>(record[at]); };
    // 22 bytes of fields, then the count of arrays, each of one NAL unit type.
    if (record.size() < 23 || byte(0) != 1)
        return false;
    bool vps = false, sps = false, pps = false;
    std::size_t at = 23;
    for (unsigned array = 0; array < byte(22); ++array) {
        if (at + 3 > record.size())
            return false;
        unsigned type = byte(at) & 0x3f;
        // Counts and lengths are big-endian 16 bits. Example: count bytes 0x00 0x02 mean two
        // units, and a unit length of 0x00 0x05 moves `at` on by 7.
        unsigned units = (byte(at + 1) << 8) | byte(at + 2);
        at += 3;
        for (unsigned unit = 0; unit < units; ++unit) {
            if (at + 2 > record.size())
                return false;
            std::size_t length = (byte(at) << 8) | byte(at + 1);
            at += 2 + length;
            if (at > record.size())
                return false;
            vps = vps || (type == 32 && length > 0);
            sps = sps || (type == 33 && length > 0);
            pps = pps || (type == 34 && length > 0);
        }
    }
    return vps && sps && pps;
}

} // namespace ziduravev
