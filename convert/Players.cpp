#include "Players.h"

#include "ConversionNotes.h"

#include <algorithm>
#include <array>

namespace ziduravev {
namespace {

constexpr std::array<PlayerFamily, 4> kFamilies{PlayerFamily::Apple, PlayerFamily::Android,
                                                PlayerFamily::Browsers, PlayerFamily::Windows};

// H.264 beyond these (High 10, High 4:2:2, High 4:4:4) is decoded by none of the four.
bool isCommonH264Profile(const std::string& profile) {
    return profile.empty() || profile == "Baseline" || profile == "Constrained Baseline" ||
           profile == "Main" || profile == "Extended" || profile == "High";
}

bool isCommonHevcProfile(const std::string& profile) {
    return profile.empty() || profile == "Main" || profile == "Main 10" ||
           profile == "Main Still Picture";
}

struct Support {
    std::string_view codec;
    bool apple, android, browsers, windows;
};

// From the platforms' published lists, as of 2026:
// - Apple: the video and audio playback formats listed for iPhone and iPad, and QuickTime
//   Player's; HEVC only as "hvc1" (Apple's HTTP Live Streaming authoring rules for its
//   devices, 1.10).
// - Android: "Supported media formats", developer.android.com/media/platform/supported-formats
//   (the core formats every device decodes; AC-3 and E-AC-3 are left to the maker).
// - Browsers: MDN's "Web video codec guide", "Web audio codec guide" and "Media container
//   formats" (MP4): what Chrome, Firefox and Edge all play.
// - Windows: "Supported media formats in Media Foundation", learn.microsoft.com; HEVC, AV1,
//   VP9 and MPEG-2 video need extensions from the Store.
constexpr std::array<Support, 20> kSupport{{
    //             apple  android browsers windows
    {"h264", true, true, true, true},
    {"mpeg4", true, true, false, true},
    {"mjpeg", true, false, false, true},
    {"mpeg2video", false, false, false, false},
    {"mpeg1video", false, false, false, false},
    {"av1", false, true, true, false},
    {"vp9", false, true, true, false},
    {"vc1", false, false, false, true},
    {"aac", true, true, true, true},
    {"mp3", true, true, true, true},
    {"mp2", false, false, false, true},
    {"mp1", false, false, false, true},
    {"ac3", true, false, false, true},
    {"eac3", true, false, false, true},
    {"alac", true, false, false, true},
    {"flac", true, true, true, true},
    {"opus", false, true, true, false},
    {"vorbis", false, false, false, false},
    {"dts", false, false, false, false},
    {"truehd", false, false, false, false},
}};

} // namespace

std::string familyWord(PlayerFamily family) {
    switch (family) {
    case PlayerFamily::Apple:
        return "apple";
    case PlayerFamily::Android:
        return "android";
    case PlayerFamily::Browsers:
        return "browsers";
    case PlayerFamily::Windows:
        return "windows";
    }
    return "";
}

std::vector<WrittenTrack> writtenTracks(const std::vector<TrackFate>& fates) {
    std::vector<WrittenTrack> written;
    for (const auto& fate : fates) {
        if (!fate.kept || !fate.result || fate.source->coverPicture ||
            (fate.result->kind != StreamKind::Video && fate.result->kind != StreamKind::Audio))
            continue;
        WrittenTrack track;
        track.source = fate.source;
        track.kind = fate.result->kind;
        // The result's own word for the codec, except where one code stands for several (MPEG
        // audio's layers), then what the source's was or what it became.
        const auto& resultCodec = fate.result->codec;
        track.codec = !resultCodec.empty() && resultCodec != "mp3" ? resultCodec
                      : fate.convertedTo.empty()                   ? fate.source->codec
                                                                   : fate.convertedTo;
        if (fate.convertedTo.empty())
            track.profile = fate.source->profile;
        track.sampleEntry = fate.result->sampleEntry;
        track.parameterSetsInConfiguration = fate.result->parameterSetsInConfiguration;
        written.push_back(track);
    }
    return written;
}

bool plays(PlayerFamily family, const WrittenTrack& track) {
    if (track.codec == "h264" && !isCommonH264Profile(track.profile))
        return false;
    if (track.codec == "hevc") {
        if (!isCommonHevcProfile(track.profile))
            return false;
        switch (family) {
        case PlayerFamily::Apple:
            return track.sampleEntry == "hvc1" && track.parameterSetsInConfiguration;
        case PlayerFamily::Android:
            return true;
        default:
            return false;
        }
    }
    auto found = std::find_if(kSupport.begin(), kSupport.end(),
                              [&](const Support& s) { return s.codec == track.codec; });
    if (found == kSupport.end())
        return false;
    switch (family) {
    case PlayerFamily::Apple:
        return found->apple;
    case PlayerFamily::Android:
        return found->android;
    case PlayerFamily::Browsers:
        return found->browsers;
    case PlayerFamily::Windows:
        return found->windows;
    }
    return false;
}

std::vector<PlayerVerdict> whoPlays(const std::vector<WrittenTrack>& tracks) {
    std::vector<PlayerVerdict> verdicts;
    for (auto family : kFamilies) {
        auto refused = std::find_if(tracks.begin(), tracks.end(),
                                    [family](const WrittenTrack& t) { return !plays(family, t); });
        PlayerVerdict verdict{family, std::nullopt};
        if (refused != tracks.end())
            verdict.cannotPlay = *refused;
        verdicts.push_back(verdict);
    }
    return verdicts;
}

Message cannotPlayLine(const PlayerVerdict& verdict) {
    const auto& track = *verdict.cannotPlay;
    auto what = message(
        "%1 #%2 %3", {kindName(track.kind), verbatim(track.source->index), verbatim(track.codec)});
    if (track.codec == "hevc" && track.sampleEntry != "hvc1")
        what = message("%1 (%2)", {what, verbatim(track.sampleEntry)});
    switch (verdict.family) {
    case PlayerFamily::Apple:
        return message(
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "苹果设备无法播放：%1"), {what});
    case PlayerFamily::Android:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "安卓无法播放：%1"),
                       {what});
    case PlayerFamily::Browsers:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "浏览器无法播放：%1"),
                       {what});
    case PlayerFamily::Windows:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                "Windows 自带播放器无法播放：%1"),
                       {what});
    }
    return what;
}

} // namespace ziduravev
