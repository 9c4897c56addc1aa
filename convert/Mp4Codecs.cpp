/*
 * Answers codec questions from fixed tables of FFmpeg codec names. It says which video, audio and
 * subtitle codecs MP4 takes and which audio is lossless. It also maps MP4 sample-entry codes and
 * MPEG-4 object types back to FFmpeg names. Unknown input gives false or an empty string.
 */
#include "Mp4Codecs.h"

#include <algorithm>
#include <array>

namespace ziduravev {

bool isTextSubtitle(std::string_view codec) {
    constexpr std::array<std::string_view, 6> kText{"subrip", "ass",      "ssa",
                                                    "webvtt", "mov_text", "text"};
    // Names must match exactly, letter case included.
    return std::find(kText.begin(), kText.end(), codec) != kText.end();
}

bool mp4HoldsCodec(StreamKind kind, std::string_view codec) {
    // What FFmpeg's MP4 muxer writes without "-strict": measured with the FFmpeg we ship with.
    constexpr std::array<std::string_view, 11> kVideo{"h264",       "hevc", "mpeg4", "mpeg2video",
                                                      "mpeg1video", "av1",  "vp9",   "mjpeg",
                                                      "png",        "vc1",  "dirac"};
    constexpr std::array<std::string_view, 10> kAudio{"aac",  "mp3",    "mp2",  "ac3", "eac3",
                                                      "opus", "vorbis", "alac", "dts", "mp1"};
    auto listed = [codec](const auto& list) {
        return std::find(list.begin(), list.end(), codec) != list.end();
    };
    switch (kind) {
    case StreamKind::Video:
        return listed(kVideo);
    case StreamKind::Audio:
        return listed(kAudio);
    case StreamKind::Subtitle:
        // Text subtitles count because they are written as mov_text; dvd_subtitle is the only
        // picture subtitle accepted.
        return isTextSubtitle(codec) || codec == "dvd_subtitle";
    // Data, attachment and unknown streams are never taken as they are.
    default:
        return false;
    }
}

bool isLosslessAudio(std::string_view codec) {
    constexpr std::array<std::string_view, 9> kLossless{"flac", "truehd",  "mlp",  "wavpack", "tta",
                                                        "ape",  "shorten", "ralf", "alac"};
    // Every PCM variant counts as lossless through its "pcm_" prefix, so none of them needs a list
    // entry.
    return codec.starts_with("pcm_") ||
           std::find(kLossless.begin(), kLossless.end(), codec) != kLossless.end();
}

bool mp4HoldsOnlyUnofficially(std::string_view codec) {
    // Both names are also in mp4HoldsCodec's lists: they are held, but only in this way.
    return codec == "vorbis" || codec == "dirac";
}

// Several object types collapse onto one codec: 0x40 and 0x66 to 0x68 all give "aac", and 0x60 to
// 0x65 all give "mpeg2video".
std::string codecOfObjectType(unsigned type) {
    switch (type) {
    case 0x20:
        return "mpeg4";
    case 0x40:
    case 0x66:
    case 0x67:
    case 0x68:
        return "aac";
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x65:
        return "mpeg2video";
    case 0x69:
    case 0x6b:
        return "mp3"; // MPEG audio: layers 1 and 2 are written with the same types
    case 0x6a:
        return "mpeg1video";
    case 0x6c:
        return "mjpeg";
    case 0x6d:
        return "png";
    case 0xa5:
        return "ac3";
    case 0xa6:
        return "eac3";
    case 0xa9:
        return "dts";
    case 0xdd:
        return "vorbis";
    case 0xe0:
        return "dvd_subtitle";
    default:
        return "";
    }
}

std::string codecOfSampleEntry(std::string_view entry) {
    struct Named {
        std::string_view entry;
        std::string_view codec;
    };
    // Matched on all four bytes, letter case included. "png " keeps its trailing space, and "text"
    // gives bin_data, not a subtitle codec.
    constexpr std::array<Named, 21> kNames{
        {{"avc1", "h264"},    {"avc3", "h264"},     {"hvc1", "hevc"},    {"hev1", "hevc"},
         {"av01", "av1"},     {"vp09", "vp9"},      {"vp08", "vp8"},     {"jpeg", "mjpeg"},
         {"png ", "png"},     {"ac-3", "ac3"},      {"ec-3", "eac3"},    {"Opus", "opus"},
         {"fLaC", "flac"},    {"alac", "alac"},     {"dtsc", "dts"},     {"dtsh", "dts"},
         {"dtsl", "dts"},     {"tx3g", "mov_text"}, {"c608", "eia_608"}, {"tmcd", "tmcd"},
         {"text", "bin_data"}}};
    for (const auto& named : kNames)
        if (named.entry == entry)
            return std::string(named.codec);
    // mp4a, mp4v and mp4s are not in the table, so they land here; codecOf in this program reads
    // their object type first.
    return "";
}

} // namespace ziduravev
