#pragma once

// Who plays a result: the families of players that play each of its pictures and sounds as
// written, from the platforms' published lists of the formats they support.

#include "Message.h"
#include "TrackAccounting.h"

#include <optional>
#include <string>
#include <vector>

namespace ziduravev {

enum class PlayerFamily {
    Apple,    // QuickTime, iOS, iPadOS, Safari
    Android,  // Android's own media player
    Browsers, // Chrome, Firefox, Edge
    Windows,  // Windows' own player, without codec packs from the Store
};

// "apple", "android", "browsers", "windows": the words scripts read.
std::string familyWord(PlayerFamily family);

// A picture or sound as the result holds it: its codec there, the source's profile, and the
// sample entry and configuration read back.
struct WrittenTrack {
    const InputStream* source = nullptr;
    StreamKind kind = StreamKind::Unknown;
    std::string codec;
    std::string profile;
    std::string sampleEntry;
    bool parameterSetsInConfiguration = false;
};

struct PlayerVerdict {
    PlayerFamily family;
    // The first track the family cannot play; none when it plays them all.
    std::optional<WrittenTrack> cannotPlay;
};

// The written pictures and sounds of the kept tracks, in the result's order.
std::vector<WrittenTrack> writtenTracks(const std::vector<TrackFate>& fates);

bool plays(PlayerFamily family, const WrittenTrack& track);
std::vector<PlayerVerdict> whoPlays(const std::vector<WrittenTrack>& tracks);

// "苹果设备无法播放：音轨 #0:1 dts"
Message cannotPlayLine(const PlayerVerdict& verdict);

} // namespace ziduravev
