#pragma once

// What is known of one conversion: the source's streams as the look found them, which of them
// the converter writes where, and what FFmpeg said while converting, read from its console
// output: warnings about damaged input, and the lines that say why a run failed.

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
    std::string tag;           // the container's name for the codec: "tmcd", "text", "avc1"
    std::string mimeType;      // an attachment's
    long long pixels = 0;      // a picture's width times height
    int channels = 0;          // a sound's
    int kilobitsPerSecond = 0; // as the file states it; 0 when it does not
    bool defaultTrack = false;
    bool forced = false;
    bool hadPackets = false;   // packets of it were read while looking: FFmpeg prefers such
    std::string profile{};     // "High 4:4:4 Predictive", "Main 10"
    std::string pixelFormat{}; // "yuv420p"
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    std::optional<double> seconds{}; // its own length, where the file states or shows it
    double frameRate = 0;            // the rate FFmpeg takes for it; a container may make it up
    double averageFrameRate = 0;     // its frames over its length
    bool parameterSetsInConfiguration = false; // HEVC: VPS, SPS and PPS in its hvcC record
    bool dolbyVision = false;
};

// A source stream the converter writes: copied, or converted to another codec.
struct StreamMapping {
    std::string input;       // "0:3"
    std::string convertedTo; // empty when copied
    std::string output;      // "0:2"
    double frameRate = 0;    // a re-encoded picture's rate, where the container's was made up
};

struct MediaReport {
    std::vector<InputStream> streams; // from the look
    bool hasChapters = false;
    bool mappingSeen = false;            // the output was set up: "Stream mapping:" was printed
    std::vector<StreamMapping> mappings; // what the converter was asked to write, or will pick
    int timestampWarnings = 0;           // "Non-monotonous DTS" and the like
    int damageWarnings = 0;              // corrupt or invalid packets
    bool inputEndedEarly = false;        // "File ended prematurely", "partial file", a cut packet
    std::optional<double> duration;      // the source's stated length, in seconds
    bool durationEstimated = false;      // guessed from the bit rate: no measure of a whole result
    bool endedBySignal = false; // "Exiting normally, received signal 2.": stopped, not failed
    // The lines that say something beyond the banner, the stream lists and progress: errors and
    // warnings, the last few of them.
    std::vector<std::string> notableLines;

    const InputStream* stream(std::string_view index) const;
    // The input stream written as the output stream "0:N".
    const InputStream* streamWrittenAs(std::string_view outputIndex) const;
};

// A path the converter prints as it was given, and the word it is read and shown as instead: a
// file name can hold line breaks and any text, and must never read as the converter's own.
struct KnownName {
    std::string name;
    std::string shownAs; // "<source>"
};

// Reads the converter's lines (ConverterOutput cuts them) into a report; holds only what the
// report needs, so hours of progress lines cost nothing. The lines the source's own tags print
// (`metadataLines`: what follows a line break in a tag's name or value) are never read as the
// converter's.
class MediaReportReader final {
public:
    explicit MediaReportReader(std::vector<std::string> metadataLines = {});
    void readLine(std::string_view line);
    MediaReport report() const;

private:
    enum class Section { Other, Banner, Input, Output, Mapping };

    bool isFromMetadata(std::string_view line) const;

    std::vector<std::string> metadataLines_;
    MediaReport report_;
    Section section_ = Section::Other;
    std::deque<std::string> notable_;
};

} // namespace ziduravev
