// Converter output of any shape: the status is one of the four texts, the time never longer
// than 8 bytes nor negative, the progress within 0 to 100, the media report's lines bounded,
// and the words made of it made without fault.
#include "ConversionNotes.h"
#include "ConverterOutput.h"
#include "FailureReasons.h"
#include "FuzzCheck.h"
#include "Mp4Contents.h"
#include "OutputInterpreter.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace ziduravev;
using ziduravev::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // A source whose name holds a line break and the converter's own words, and a tag's name
    // that prints a line of its own.
    ConverterOutput output({{"/v/x\n  Stream #0:9: Video: h264 received signal.mkv", "<source>"}},
                           {"Stream #0:7(eng): Subtitle: subrip", "z"});
    while (input.remaining_bytes() > 0) {
        auto piece = input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange(1, 1023));
        auto chunk = normaliseChunk(piece);
        // No zero byte, and at most every line feed doubled. (" \r" may remain: the folding
        // does not look again at what it produced, so " \r\r" becomes " \r".)
        require(chunk.find('\0') == std::string::npos);
        require(chunk.size() <= 2 * piece.size());
        output.feed(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
        const auto& status = output.statusText();
        const auto& time = output.timeText();
        require(status.empty() || status == kStatusCompleted || status == kStatusInputOutputError ||
                status == kStatusFileMissing || status == kStatusRunning);
        require(time.size() <= 8 && time.find('-') == std::string::npos);
        if (auto percent = output.progress().percent())
            require(*percent >= 0 && *percent <= 100);
    }
    auto read = output.report();
    require(read.notableLines.size() <= 12);
    for (const auto& line : read.notableLines)
        require(!line.empty() && line.size() <= 400 && line.find('\0') == std::string::npos);
    Mp4Contents result;
    result.whole = true;
    result.seconds = 1.5;
    result.tracks.resize(3);
    result.tracks[0].kind = StreamKind::Video;
    result.tracks[1].kind = StreamKind::Audio;
    result.tracks[2].kind = StreamKind::Data;
    result.tracks[2].timecode = true;
    // What the look found and what the converter was asked to write.
    read.streams.resize(2);
    read.streams[0].index = "0:0";
    read.streams[0].kind = StreamKind::Video;
    read.streams[0].seconds = 2.0;
    read.streams[1].index = "0:1";
    read.streams[1].kind = StreamKind::Audio;
    read.mappings = {{"0:0", "", "0:0"}, {"0:1", "aac", "0:1"}};
    conversionNotes(read, result);
    failureReason(read, false);
    return 0;
}
