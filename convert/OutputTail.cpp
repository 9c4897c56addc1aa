/*
 * Holds a bounded tail of the converter's output and picks its last non-empty lines for a failure
 * report. append trims by bytes at a character boundary, and lastLines splits on CR or LF.
 */
#include "OutputTail.h"

#include "Text.h"

#include <algorithm>

namespace ziduravev {

void OutputTail::append(std::string_view output) {
    // Only the last capacity bytes of a large piece can survive, so earlier bytes are dropped
    // before any copying.
    if (output.size() > capacity_)
        output.remove_prefix(output.size() - capacity_);
    for (auto zero = output.find('\0'); zero != std::string_view::npos; zero = output.find('\0')) {
        kept_.append(output.substr(0, zero));
        output.remove_prefix(zero + 1);
    }
    kept_.append(output);
    // With capacity 4096 and 4100 kept bytes, the cut is 4. It then moves further past
    // continuation bytes, so the front starts on a whole character.
    auto cut = kept_.size() > capacity_ ? kept_.size() - capacity_ : 0;
    // Never keep half a character at the front.
    while (cut < kept_.size() && !isCharacterStart(static_cast<unsigned char>(kept_[cut])))
        ++cut;
    kept_.erase(0, cut);
}

std::string OutputTail::lastLines(int count) const {
    std::vector<std::string_view> lines;
    std::string_view rest = kept_;
    while (!rest.empty()) {
        auto end = rest.find_first_of("\r\n");
        auto line = rest.substr(0, end);
        if (!trimSpaces(line).empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // A count of zero or less gives no lines, and fewer lines than count gives them all.
    auto first = lines.size() > static_cast<std::size_t>(std::max(count, 0))
                     ? lines.end() - std::max(count, 0)
                     : lines.begin();
    std::string result;
    for (auto line = first; line != lines.end(); ++line) {
        if (!result.empty())
            result.push_back('\n');
        result.append(*line);
    }
    return result;
}

} // namespace ziduravev
