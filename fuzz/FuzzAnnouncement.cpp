// Any page body: the text is valid UTF-8 without zero bytes, and the announcement is a piece
// of it.
#include "Announcement.h"
#include "FuzzCheck.h"
#include "Utf8Text.h"

using namespace ziduravev;
using ziduravev::fuzz::require;

namespace {

// Checks the whole string as UTF-8: each lead byte gives the sequence length, and each byte after
// it must have the form 10xxxxxx.
bool isValidUtf8(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        auto lead = static_cast<unsigned char>(text[at]);
        // Bytes 0x80 to 0xC1 are continuation bytes or overlong leads and 0xF5 up would pass
        // U+10FFFF, so both give 0; for example 0xE4 gives 3.
        int length = lead < 0x80   ? 1
                     : lead < 0xC2 ? 0
                     : lead < 0xE0 ? 2
                     : lead < 0xF0 ? 3
                     : lead < 0xF5 ? 4
                                   : 0;
        // A sequence cut short by the end of the text fails too.
        if (length == 0 || at + length > text.size())
            return false;
        for (int i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                return false;
        }
        at += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto text = utf8ToAnsi(ByteBuffer(data, data + size));
    require(isValidUtf8(text));
    require(text.find('\0') == std::string::npos);
    auto announcement = textBetween(text, kAnnouncementStart, kAnnouncementEnd);
    // An empty announcement passes without a search.
    require(announcement.empty() || text.find(announcement) != std::string::npos);
    require(announcement.find(kAnnouncementEnd) == std::string::npos);
    return 0;
}
