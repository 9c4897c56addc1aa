#pragma once

// What FFmpeg says anyway about a conversion, read from its console output: the streams of the
// input, what became of each, warnings about damaged input, and the lines that say why a run
// failed. No second program is asked.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

enum class StreamKind { Video, Audio, Subtitle, Data, Attachment, Unknown };

struct InputStream {
    std::string index; // "0:2", as FFmpeg names it
    StreamKind kind = StreamKind::Unknown;
    std::string codec; // "ac3", as FFmpeg names it
    std::string language;
    std::string title;         // a title, or an attachment's file name
    bool coverPicture = false; // a video stream that is an attached picture
};

// One line of "Stream mapping:": an input stream copied, or converted to another codec.
struct StreamMapping {
    std::string input;       // "0:3"
    std::string convertedTo; // empty when copied
};

struct MediaReport {
    std::vector<InputStream> streams; // of the first input
    bool hasChapters = false;
    bool mappingSeen = false; // the output was set up: "Stream mapping:" was printed
    std::vector<StreamMapping> mappings;
    int timestampWarnings = 0;  // "Non-monotonous DTS" and the like
    int damageWarnings = 0;     // corrupt or invalid packets
    bool endedBySignal = false; // "Exiting normally, received signal 2.": stopped, not failed
    // The lines that say something beyond the banner, the stream lists and progress: errors and
    // warnings, the last few of them.
    std::vector<std::string> notableLines;

    const InputStream* stream(std::string_view index) const;
    bool wasMapped(std::string_view index) const;
};

// Reads the output as it arrives, in pieces of any size; holds only what the report needs, so
// hours of progress lines cost nothing.
class MediaReportReader final {
public:
    void feed(std::string_view output);
    // The report so far, with an unfinished last line read as well.
    MediaReport report() const;

private:
    enum class Section { Other, Banner, Input, OtherInput, Output, Mapping };

    void readLine(std::string_view line);
    void readInputLine(std::string_view line);

    std::string pending_; // an unfinished line
    MediaReport report_;
    Section section_ = Section::Other;
    std::ptrdiff_t currentStream_ = -1; // whose metadata the next lines give
    std::deque<std::string> notable_;
};

MediaReport readMediaReport(std::string_view output);

} // namespace ziduravev
