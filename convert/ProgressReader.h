#pragma once

// Works out from the converter's lines how far the conversion has come: from the source's length
// (or the input's "Duration: HH:MM:SS.xx") and the latest "time=HH:MM:SS.xx".

#include <optional>
#include <string>
#include <string_view>

namespace ziduravev {

// Milliseconds of an "HH:MM:SS.xx" clock value at the start of the text; none when malformed.
std::optional<long long> clockMilliseconds(std::string_view text);

class ProgressReader final {
public:
    // With the source's length known from the look, no line the converter prints changes it.
    explicit ProgressReader(std::optional<long long> durationMilliseconds = std::nullopt)
        : duration_(durationMilliseconds) {}

    void readLine(std::string_view line);

    // 0 to 100; none while the duration is unknown.
    std::optional<int> percent() const;
    std::optional<long long> durationMilliseconds() const { return duration_; }
    // How many seconds of media a second of work converts ("speed=0.8x"); none before it is said.
    std::optional<double> speed() const { return speed_; }

private:
    std::optional<long long> duration_;
    long long position_ = 0;
    std::optional<double> speed_;
};

} // namespace ziduravev
