/*
 * Turns FFmpeg's console lines into a MediaReport. readLine follows which printed section (banner,
 * input, output or mapping) a line belongs to. It drops indented lines inside those sections, as
 * well as progress, noise and lines that match the source's own tag text. It counts timestamp and
 * damage warnings, marks input that ended early, and keeps the last few remaining lines in a
 * deque. report() copies what has built up and fills its notable lines from that deque, so it can
 * be called at any point and more than once.
 */
#include "MediaReport.h"

#include "Text.h"

#include <algorithm>

namespace ziduravev {
namespace {

// Older notable lines drop off the front once more than this many are kept.
constexpr std::size_t kNotableLines = 12;
// Each line is cut to this many whole characters before any test, so one huge line cannot bloat
// the kept lines.
constexpr std::size_t kLongestShownLine = 400;

// A line of spaces alone counts as wholly indented: its own length.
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

// Linear search by FFmpeg's index string; null when no stream has that index.
const InputStream* MediaReport::stream(std::string_view index) const {
    auto found = std::find_if(streams.begin(), streams.end(),
                              [index](const InputStream& s) { return s.index == index; });
    return found == streams.end() ? nullptr : &*found;
}

const InputStream* MediaReport::streamWrittenAs(std::string_view outputIndex) const {
    auto found =
        std::find_if(mappings.begin(), mappings.end(),
                     [outputIndex](const StreamMapping& m) { return m.output == outputIndex; });
    // Goes through the mapping to its input index, so null comes both when nothing is written as
    // that output and when the mapped input is not among the streams.
    return found == mappings.end() ? nullptr : stream(found->input);
}

MediaReportReader::MediaReportReader(std::vector<std::string> metadataLines)
    : metadataLines_(std::move(metadataLines)) {
    // Empty parts are dropped because an empty part would match every blank line and every line
    // starting with a colon.
    std::erase_if(metadataLines_, [](const std::string& line) { return line.empty(); });
}

// A tag's name or value that holds a line break prints as lines of its own: the part after a
// break, alone or padded up to ": value".
bool MediaReportReader::isFromMetadata(std::string_view line) const {
    // Example: with the part "x", both "x" and "  x  : y" count as metadata, but "xy" does not.
    auto text = trimSpaces(line);
    return std::any_of(metadataLines_.begin(), metadataLines_.end(), [&](const std::string& part) {
        if (!std::string_view(text).starts_with(part))
            return false;
        auto rest = trimSpaces(std::string_view(text).substr(part.size()));
        return rest.empty() || std::string_view(rest).starts_with(':');
    });
}

MediaReport MediaReportReader::report() const {
    auto report = report_;
    report.notableLines.assign(notable_.begin(), notable_.end());
    return report;
}

void MediaReportReader::readLine(std::string_view whole) {
    // Cut first, so the section and prefix tests below see at most kLongestShownLine characters.
    const auto kept = leftWholeCharacters(whole, static_cast<int>(kLongestShownLine));
    std::string_view line = kept;
    if (line.empty() || isFromMetadata(line))
        return;
    auto indent = indentOf(line);
    // Section headers only switch the section; the header lines themselves are never kept.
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
    // Any unindented line, or any line already outside a section, leaves the sections, so later
    // indented warnings are read again.
    section_ = Section::Other;
    if (isProgressLine(line) || isNoise(line))
        return;
    // No return here: the signal line is also kept as a notable line.
    if (line.starts_with("Exiting normally, received signal"))
        report_.endedBySignal = true;
    if (contains(line, "Estimating duration from bitrate"))
        return; // the look knows it too
    // Example: "Truncating packet" sets the flag and is not kept, while "File ended prematurely"
    // sets it, is kept and still goes on to the warning counts.
    if (saysInputEndedEarly(line)) {
        report_.inputEndedEarly = true;
        if (contains(line, "Truncating packet"))
            return; // one a packet; the note says it once
    }
    // A line counts at most once, and the timestamp test comes first, so a line that matches both
    // kinds counts only as a timestamp warning.
    if (isTimestampWarning(line))
        ++report_.timestampWarnings;
    else if (isDamageWarning(line))
        ++report_.damageWarnings;
    // With kNotableLines at 12, the thirteenth kept line pushes out the oldest.
    notable_.emplace_back(line);
    if (notable_.size() > kNotableLines)
        notable_.pop_front();
}

} // namespace ziduravev
