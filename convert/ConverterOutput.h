#pragma once

// The converter's console output, read once as it arrives: the paths it was given put back as
// words, cut into lines under one limit, each line handed to the two that read lines (what it
// said, how far it has come); each piece as read also keeps the run's status and time texts.

#include "MediaReport.h"
#include "ProgressReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

class ConverterOutput final {
public:
    // `durationMilliseconds`: the source's length from the look, where it is measured.
    explicit ConverterOutput(std::vector<KnownName> names = {},
                             std::vector<std::string> metadataLines = {},
                             std::optional<long long> durationMilliseconds = std::nullopt);

    // A piece as read from the converter, of at most kOutputPieceSize bytes.
    void feed(std::string_view piece);

    // What it said so far, an unfinished last line read as well.
    MediaReport report() const;
    const ProgressReader& progress() const { return progress_; }
    const std::string& statusText() const { return statusText_; }
    const std::string& timeText() const { return timeText_; }

private:
    void readLines(std::string_view text);
    void readLine();

    std::vector<KnownName> names_;
    std::string held_;    // output that may end inside a known name
    std::string pending_; // an unfinished line
    MediaReportReader said_;
    ProgressReader progress_;
    std::string statusText_;
    std::string timeText_;
};

// The report of a whole output at once.
MediaReport readMediaReport(std::string_view output, std::vector<KnownName> names = {},
                            std::vector<std::string> metadataLines = {});

} // namespace ziduravev
