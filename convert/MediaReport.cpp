#include "MediaReport.h"

#include "Text.h"

#include <algorithm>

namespace ziduravev {
namespace {

constexpr std::size_t kNotableLines = 12;
constexpr std::size_t kLongestLine = 400; // a line past this is cut: one can be 1,000s long

std::size_t indentOf(std::string_view line) {
    auto first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return findText(text, part, 1, true) > 0;
}

bool isProgressLine(std::string_view line) {
    return line.starts_with("frame=") || line.starts_with("size=") ||
           line.starts_with("Press [q]") || contains(line, "global headers:") ||
           line.starts_with("Last message repeated");
}

// Lines that explain nothing a user can act on.
bool isNoise(std::string_view line) {
    return contains(line, "Guessed Channel Layout") ||
           contains(line, "At least one output file must be specified"); // the first look's end
}

bool saysInputEndedEarly(std::string_view line) {
    return contains(line, "File ended prematurely") || contains(line, "partial file") ||
           contains(line, "Truncating packet");
}

bool isTimestampWarning(std::string_view line) {
    return containsIgnoringCase(line, "non-monoton") ||
           containsIgnoringCase(line, "non monotonically increasing") ||
           contains(line, "Invalid DTS") || contains(line, "Invalid PTS") ||
           (contains(line, "DTS ") && contains(line, " out of order"));
}

bool isDamageWarning(std::string_view line) {
    return containsIgnoringCase(line, "corrupt") || contains(line, "Invalid NAL unit") ||
           contains(line, "invalid packet") ||
           contains(line, "Invalid data found when processing input");
}

} // namespace

const InputStream* MediaReport::stream(std::string_view index) const {
    auto found = std::find_if(streams.begin(), streams.end(),
                              [index](const InputStream& s) { return s.index == index; });
    return found == streams.end() ? nullptr : &*found;
}

const InputStream* MediaReport::streamWrittenAs(std::string_view outputIndex) const {
    auto found =
        std::find_if(mappings.begin(), mappings.end(),
                     [outputIndex](const StreamMapping& m) { return m.output == outputIndex; });
    return found == mappings.end() ? nullptr : stream(found->input);
}

MediaReportReader::MediaReportReader(std::vector<KnownName> names,
                                     std::vector<std::string> metadataLines)
    : names_(std::move(names)), metadataLines_(std::move(metadataLines)) {
    std::erase_if(metadataLines_, [](const std::string& line) { return line.empty(); });
    std::erase_if(names_, [](const KnownName& known) { return known.name.empty(); });
    for (const auto& known : names_)
        longestName_ = std::max(longestName_, known.name.size());
}

void MediaReportReader::feed(std::string_view output) {
    if (names_.empty()) {
        splitLines(output);
        return;
    }
    // Each known name becomes its word before the output is cut into lines; the last bytes wait
    // for the next piece, as a name may go on in it.
    held_.append(output);
    for (const auto& known : names_) {
        for (auto at = held_.find(known.name); at != std::string::npos;
             at = held_.find(known.name, at + known.shownAs.size()))
            held_.replace(at, known.name.size(), known.shownAs);
    }
    auto ready = held_.size() > longestName_ ? held_.size() - longestName_ : 0;
    splitLines(std::string_view(held_).substr(0, ready));
    held_.erase(0, ready);
}

// A tag's name or value that holds a line break prints as lines of its own: the part after a
// break, alone or padded up to ": value".
bool MediaReportReader::isFromMetadata(std::string_view line) const {
    auto text = trimSpaces(line);
    return std::any_of(metadataLines_.begin(), metadataLines_.end(), [&](const std::string& part) {
        if (!std::string_view(text).starts_with(part))
            return false;
        auto rest = trimSpaces(std::string_view(text).substr(part.size()));
        return rest.empty() || std::string_view(rest).starts_with(':');
    });
}

void MediaReportReader::splitLines(std::string_view output) {
    for (char c : output) {
        if (c == '\r' || c == '\n') {
            readLine(pending_);
            pending_.clear();
        } else if (c != '\0' && pending_.size() <= kLongestLine) {
            pending_ += c; // a byte past the limit tells whether the cut splits a character
        }
    }
}

MediaReport MediaReportReader::report() const {
    auto finished = *this;
    finished.splitLines(finished.held_);
    finished.readLine(finished.pending_);
    finished.report_.notableLines.assign(finished.notable_.begin(), finished.notable_.end());
    return std::move(finished.report_);
}

void MediaReportReader::readLine(std::string_view whole) {
    const auto kept = leftWholeCharacters(whole, static_cast<int>(kLongestLine));
    std::string_view line = kept;
    if (line.empty() || isFromMetadata(line))
        return;
    auto indent = indentOf(line);
    if (line.starts_with("ffmpeg version")) {
        section_ = Section::Banner;
        return;
    }
    if (line.starts_with("Input #")) {
        section_ = Section::Input;
        return;
    }
    if (line.starts_with("Output #")) {
        section_ = Section::Output;
        return;
    }
    if (line.starts_with("Stream mapping:")) {
        section_ = Section::Mapping;
        report_.mappingSeen = true;
        return;
    }
    // The lists of streams, their metadata and the mapping: what the source holds is known
    // from the look, not from these lines, which any name or tag can fill.
    if (indent > 0 && section_ != Section::Other)
        return;
    section_ = Section::Other;
    if (isProgressLine(line) || isNoise(line))
        return;
    if (line.starts_with("Exiting normally, received signal"))
        report_.endedBySignal = true;
    if (contains(line, "Estimating duration from bitrate"))
        return; // the look knows it too
    if (saysInputEndedEarly(line)) {
        report_.inputEndedEarly = true;
        if (contains(line, "Truncating packet"))
            return; // one a packet; the note says it once
    }
    if (isTimestampWarning(line))
        ++report_.timestampWarnings;
    else if (isDamageWarning(line))
        ++report_.damageWarnings;
    notable_.emplace_back(line);
    if (notable_.size() > kNotableLines)
        notable_.pop_front();
}

MediaReport readMediaReport(std::string_view output, std::vector<KnownName> names,
                            std::vector<std::string> metadataLines) {
    MediaReportReader reader(std::move(names), std::move(metadataLines));
    reader.feed(output);
    return reader.report();
}

} // namespace ziduravev
