#pragma once

// Keeps the end of the converter's output, bounded, for showing why a conversion failed.

#include <string>
#include <string_view>

namespace ziduravev {

class OutputTail final {
public:
    explicit OutputTail(std::size_t capacity = 4096) : capacity_(capacity) {}

    // Zero bytes are left out.
    void append(std::string_view output);
    // The last `count` non-empty lines, joined by "\n"; progress lines that FFmpeg ends with a
    // bare carriage return count as lines of their own.
    std::string lastLines(int count) const;

private:
    std::size_t capacity_;
    std::string kept_;
};

} // namespace ziduravev
