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

bool isTimestampWarning(std::string_view line) {
    return containsIgnoringCase(line, "non-monoton") ||
           containsIgnoringCase(line, "non monotonically increasing") ||
           contains(line, "Invalid DTS") || contains(line, "Invalid PTS") ||
           (contains(line, "DTS ") && contains(line, " out of order"));
}

bool isDamageWarning(std::string_view line) {
    return containsIgnoringCase(line, "corrupt") || contains(line, "Invalid NAL unit") ||
           contains(line, "invalid packet") || contains(line, "Truncating packet") ||
           contains(line, "Invalid data found when processing input");
}

} // namespace

const InputStream* MediaReport::stream(std::string_view index) const {
    auto found = std::find_if(streams.begin(), streams.end(),
                              [index](const InputStream& s) { return s.index == index; });
    return found == streams.end() ? nullptr : &*found;
}

bool MediaReport::wasMapped(std::string_view index) const {
    return std::any_of(mappings.begin(), mappings.end(),
                       [index](const StreamMapping& m) { return m.input == index; });
}

void MediaReportReader::feed(std::string_view output) {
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
    finished.readLine(pending_);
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
    if (isProgressLine(line))
        return;
    if (contains(line, "received signal"))
        report_.endedBySignal = true;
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
}

MediaReport readMediaReport(std::string_view output) {
    MediaReportReader reader;
    reader.feed(output);
    return reader.report();
}

} // namespace ziduravev
