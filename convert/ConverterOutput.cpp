#include "ConverterOutput.h"

#include "OutputInterpreter.h"

#include <algorithm>

namespace ziduravev {
namespace {

// A line longer than this is not FFmpeg's own (a name or tag can be thousands of bytes): the rest
// of it is dropped rather than held without bound.
constexpr std::size_t kLongestLine = 4096;

// How many bytes at the end of `text` could begin one of the names.
std::size_t startOfANameAtEnd(std::string_view text, const std::vector<KnownName>& names) {
    std::size_t longest = 0;
    for (const auto& known : names) {
        std::string_view name = known.name;
        for (auto length = std::min(name.size() - 1, text.size()); length > longest; --length) {
            if (text.ends_with(name.substr(0, length))) {
                longest = length;
                break;
            }
        }
    }
    return longest;
}

} // namespace

ConverterOutput::ConverterOutput(std::vector<KnownName> names,
                                 std::vector<std::string> metadataLines,
                                 std::optional<long long> durationMilliseconds)
    : names_(std::move(names)), said_(std::move(metadataLines)), progress_(durationMilliseconds) {
    std::erase_if(names_, [](const KnownName& known) { return known.name.empty(); });
}

void ConverterOutput::feed(std::string_view piece) {
    auto chunk = normaliseChunk(ByteBuffer(piece.begin(), piece.end()));
    if (!chunk.empty())
        interpretChunk(chunk, statusText_, timeText_);
    if (names_.empty()) {
        readLines(piece);
        return;
    }
    // Each known name becomes its word before the output is cut into lines; bytes that may begin
    // a name wait for the next piece.
    held_.append(piece);
    for (const auto& known : names_) {
        for (auto at = held_.find(known.name); at != std::string::npos;
             at = held_.find(known.name, at + known.shownAs.size()))
            held_.replace(at, known.name.size(), known.shownAs);
    }
    auto ready = held_.size() - startOfANameAtEnd(held_, names_);
    readLines(std::string_view(held_).substr(0, ready));
    held_.erase(0, ready);
}

void ConverterOutput::readLines(std::string_view text) {
    for (char c : text) {
        if (c == '\r' || c == '\n')
            readLine();
        else if (c != '\0' && pending_.size() < kLongestLine)
            pending_ += c;
    }
}

void ConverterOutput::readLine() {
    said_.readLine(pending_);
    progress_.readLine(pending_);
    pending_.clear();
}

MediaReport ConverterOutput::report() const {
    auto finished = *this;
    finished.readLines(finished.held_);
    finished.readLine();
    return finished.said_.report();
}

MediaReport readMediaReport(std::string_view output, std::vector<KnownName> names,
                            std::vector<std::string> metadataLines) {
    ConverterOutput reader(std::move(names), std::move(metadataLines));
    reader.feed(output);
    return reader.report();
}

} // namespace ziduravev
