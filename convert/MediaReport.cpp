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

StreamKind kindNamed(std::string_view word) {
    if (word == "Video")
        return StreamKind::Video;
    if (word == "Audio")
        return StreamKind::Audio;
    if (word == "Subtitle")
        return StreamKind::Subtitle;
    if (word == "Data")
        return StreamKind::Data;
    if (word == "Attachment")
        return StreamKind::Attachment;
    return StreamKind::Unknown;
}

int leadingNumber(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The comma-separated details after the codec: "yuv420p, 160x120 [SAR 1:1 DAR 4:3]",
// "48000 Hz, 5.1(side), fltp, 640 kb/s".
void readStreamDetails(std::string_view details, InputStream& stream) {
    while (!details.empty()) {
        auto comma = details.find(", ");
        auto part = details.substr(0, comma);
        details = comma == std::string_view::npos ? std::string_view() : details.substr(comma + 2);
        while (part.starts_with(' '))
            part.remove_prefix(1);
        if (part.ends_with(" kb/s")) {
            stream.kilobitsPerSecond = leadingNumber(part);
        } else if (auto x = part.find('x'); x > 0 && x != std::string_view::npos &&
                                            part[0] >= '1' && part[0] <= '9' &&
                                            part.find_first_not_of("0123456789") == x) {
            // Each side is at most 10^9: their product fits.
            stream.pixels =
                static_cast<long long>(leadingNumber(part)) * leadingNumber(part.substr(x + 1));
        } else if (part == "mono") {
            stream.channels = 1;
        } else if (part == "stereo") {
            stream.channels = 2;
        } else if (part.find(" channels") != std::string_view::npos) {
            stream.channels = leadingNumber(part);
        } else if (part.size() >= 3 && part[0] >= '1' && part[0] <= '9' && part[1] == '.') {
            // "5.1", "7.1(wide)": the main channels plus the low-frequency ones.
            stream.channels = leadingNumber(part) + leadingNumber(part.substr(2));
        }
    }
}

// "Stream #0:2(ger): Audio: ac3, 44100 Hz" and "Stream #0:1[0x2](eng): Audio: aac (LC) ...":
// the index, the language, the kind and the codec.
std::optional<InputStream> readStreamLine(std::string_view line) {
    constexpr std::string_view kStart = "Stream #";
    auto at = line.find(kStart);
    if (at == std::string_view::npos)
        return std::nullopt;
    auto rest = line.substr(at + kStart.size());
    auto colon = rest.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto indexEnd = rest.find_first_of("[(: ", colon + 1); // "0:2" holds a colon itself
    if (indexEnd == std::string_view::npos)
        return std::nullopt;
    InputStream stream;
    stream.index = std::string(rest.substr(0, indexEnd));
    rest.remove_prefix(indexEnd);
    if (rest.starts_with('[')) // the container's own id
        rest.remove_prefix(std::min(rest.size(), rest.find(']') + 1));
    if (rest.starts_with('(')) {
        auto end = rest.find(')');
        if (end == std::string_view::npos)
            return std::nullopt;
        stream.language = std::string(rest.substr(1, end - 1));
        rest.remove_prefix(end + 1);
    }
    if (!rest.starts_with(": "))
        return std::nullopt;
    rest.remove_prefix(2);
    auto kindEnd = rest.find(':');
    if (kindEnd == std::string_view::npos)
        return std::nullopt;
    stream.kind = kindNamed(rest.substr(0, kindEnd));
    rest.remove_prefix(kindEnd + 1);
    while (rest.starts_with(' '))
        rest.remove_prefix(1);
    stream.codec = std::string(rest.substr(0, rest.find_first_of(" ,(")));
    stream.coverPicture = contains(rest, "(attached pic)");
    readStreamDetails(rest, stream);
    // "none (tmcd / 0x64636D74)": the container's own name for the codec.
    if (auto slash = rest.find(" / 0x"); slash != std::string_view::npos) {
        auto open = rest.rfind('(', slash);
        if (open != std::string_view::npos)
            stream.tag = std::string(rest.substr(open + 1, slash - open - 1));
    }
    return stream;
}

// "  Stream #0:3 -> #0:2 (subrip (srt) -> mov_text (native))"
std::optional<StreamMapping> readMappingLine(std::string_view line) {
    constexpr std::string_view kStart = "Stream #";
    auto at = line.find(kStart);
    auto arrow = line.find(" -> ");
    if (at == std::string_view::npos || arrow == std::string_view::npos)
        return std::nullopt;
    StreamMapping mapping;
    mapping.input = std::string(line.substr(at + kStart.size(), arrow - at - kStart.size()));
    auto how = line.substr(arrow + 4);
    if (how.starts_with('#'))
        mapping.output = std::string(how.substr(1, how.find_first_of(" [") - 1));
    auto open = how.find('(');
    if (open != std::string_view::npos && !how.substr(open).starts_with("(copy)")) {
        auto conversion = how.substr(open + 1);
        auto convertedArrow = conversion.find(" -> ");
        if (convertedArrow != std::string_view::npos) {
            auto target = conversion.substr(convertedArrow + 4);
            mapping.convertedTo = std::string(target.substr(0, target.find_first_of(" ()")));
        }
    }
    return mapping;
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

// "3:45:01.52" or "00:00:10.02"; none for "N/A".
std::optional<double> secondsOf(std::string_view clock) {
    double seconds = 0;
    int fields = 0;
    while (!clock.empty()) {
        auto colon = clock.find(':');
        auto field = clock.substr(0, colon);
        double value = 0;
        double scale = 0;
        for (char c : field) {
            if (c == '.' && scale == 0) {
                scale = 1;
            } else if (c >= '0' && c <= '9') {
                if (scale > 0)
                    value += (c - '0') * (scale /= 10);
                else
                    value = value * 10 + (c - '0');
            } else {
                return std::nullopt;
            }
        }
        if (field.empty() || ++fields > 3)
            return std::nullopt;
        seconds = seconds * 60 + value;
        clock = colon == std::string_view::npos ? std::string_view() : clock.substr(colon + 1);
    }
    if (fields != 3)
        return std::nullopt;
    return seconds;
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

MediaReportReader::MediaReportReader(std::vector<KnownName> names) : names_(std::move(names)) {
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
    if (line.empty())
        return;
    auto indent = indentOf(line);
    if (line.starts_with("ffmpeg version")) {
        section_ = Section::Banner;
        return;
    }
    if (line.starts_with("Input #")) {
        section_ = line.starts_with("Input #0,") ? Section::Input : Section::OtherInput;
        currentStream_ = -1;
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
    if (indent > 0 && section_ != Section::Other) {
        if (section_ == Section::Input)
            readInputLine(line);
        else if (section_ == Section::Mapping)
            if (auto mapping = readMappingLine(line))
                report_.mappings.push_back(std::move(*mapping));
        return;
    }
    section_ = Section::Other;
    if (isProgressLine(line) || isNoise(line))
        return;
    if (line.starts_with("Exiting normally, received signal"))
        report_.endedBySignal = true;
    if (contains(line, "Estimating duration from bitrate")) {
        report_.durationEstimated = true;
        return;
    }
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

void MediaReportReader::readInputLine(std::string_view line) {
    auto indent = indentOf(line);
    if (indent == 2) {
        currentStream_ = -1;
        if (line.substr(2).starts_with("Chapters:"))
            report_.hasChapters = true;
        if (auto duration = line.substr(2); duration.starts_with("Duration: "))
            report_.duration = secondsOf(duration.substr(10, duration.find(',') - 10));
        if (auto stream = readStreamLine(line)) {
            report_.streams.push_back(std::move(*stream));
            currentStream_ = static_cast<std::ptrdiff_t>(report_.streams.size()) - 1;
        }
        return;
    }
    // A stream's own metadata: "      title           : Kommentar" (deeper lines belong to
    // chapters and programs).
    if (indent != 6 || currentStream_ < 0)
        return;
    auto& stream = report_.streams[static_cast<std::size_t>(currentStream_)];
    auto text = line.substr(indent);
    auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return;
    auto key = trimSpaces(text.substr(0, colon));
    auto value = trimSpaces(text.substr(colon + 1));
    if (key == "title" || (key == "filename" && stream.title.empty()))
        stream.title = value;
    if (key == "mimetype")
        stream.mimeType = value;
}

MediaReport readMediaReport(std::string_view output, std::vector<KnownName> names) {
    MediaReportReader reader(std::move(names));
    reader.feed(output);
    return reader.report();
}

} // namespace ziduravev
