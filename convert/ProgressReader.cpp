/*
 * Parses clock values and the converter's progress lines into a percentage and a speed. readLine
 * updates a reader's stored duration, furthest time and last speed, and percent divides the two
 * times. The "Duration: " and "time=" keys both go through clockMilliseconds.
 */
#include "ProgressReader.h"

#include <algorithm>
#include <charconv>

namespace ziduravev {
namespace {

std::optional<long long> number(std::string_view digits) {
    // At most nine digits per field keeps each value far inside long long, so the millisecond sum
    // below cannot overflow.
    constexpr std::size_t kMostDigits = 9;
    if (digits.empty() || digits.size() > kMostDigits ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<long long> valueAfter(std::string_view line, std::string_view key) {
    auto at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    return clockMilliseconds(line.substr(at + key.size()));
}

} // namespace

std::optional<long long> clockMilliseconds(std::string_view text) {
    // HH:MM:SS, then optionally a fraction of any length.
    auto firstColon = text.find(':');
    // When there is no first colon, firstColon + 1 wraps to zero; the check below rejects the text
    // anyway.
    auto secondColon = text.find(':', firstColon + 1);
    if (firstColon == std::string_view::npos || secondColon == std::string_view::npos)
        return std::nullopt;
    auto secondsEnd = text.find_first_not_of("0123456789", secondColon + 1);
    if (secondsEnd == std::string_view::npos)
        secondsEnd = text.size();
    auto hours = number(text.substr(0, firstColon));
    auto minutes = number(text.substr(firstColon + 1, secondColon - firstColon - 1));
    auto seconds = number(text.substr(secondColon + 1, secondsEnd - secondColon - 1));
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    long long fraction = 0;
    if (secondsEnd < text.size() && text[secondsEnd] == '.') {
        auto fractionEnd = text.find_first_not_of("0123456789", secondsEnd + 1);
        // Only the first three fraction digits count, padded with zeros: ".5" gives 500, ".45"
        // gives 450, ".4567" gives 456.
        auto digits =
            text.substr(secondsEnd + 1, std::min<std::size_t>(3, fractionEnd - secondsEnd - 1));
        for (std::size_t i = 0; i < 3; ++i)
            fraction = fraction * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    // "01:02:03.45" gives ((1*60+2)*60+3)*1000+450 = 3723450.
    return ((*hours * 60 + *minutes) * 60 + *seconds) * 1000 + fraction;
}

void ProgressReader::readLine(std::string_view line) {
    // The first positive duration wins, and one given to the constructor is never replaced. A zero
    // duration is ignored, so percent never divides by zero.
    if (!duration_) {
        if (auto duration = valueAfter(line, "Duration: "); duration && *duration > 0)
            duration_ = duration;
    }
    if (auto position = valueAfter(line, "time="))
        position_ = std::max(position_, *position);
    // "speed=0.812x", "speed= 512x"; "speed=N/A" while unknown.
    if (auto at = line.find("speed="); at != std::string_view::npos) {
        auto value = line.substr(at + 6);
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        auto end = value.find('x');
        double speed = 0;
        // The number must fill everything before the first "x"; "N/A" fails that and keeps the
        // last known speed.
        if (end != std::string_view::npos && end > 0 &&
            std::from_chars(value.data(), value.data() + end, speed).ptr == value.data() + end)
            speed_ = speed;
    }
}

std::optional<int> ProgressReader::percent() const {
    if (!duration_)
        return std::nullopt;
    // A position of 30000 of 120000 ms gives 25; a time past the duration is held at 100.
    return static_cast<int>(std::clamp(position_ * 100 / *duration_, 0LL, 100LL));
}

} // namespace ziduravev
