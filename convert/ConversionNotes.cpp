#include "ConversionNotes.h"

#include "Text.h"

#include <algorithm>
#include <array>

namespace ziduravev {
namespace {

bool anyLineHas(const MediaReport& report, std::string_view part) {
    return std::any_of(report.notableLines.begin(), report.notableLines.end(),
                       [part](const std::string& line) { return findText(line, part) > 0; });
}

// "Could not find tag for codec vp8 in stream #0" or "flac in MP4 support is experimental".
std::optional<std::string> codecRefusedByMp4(const MediaReport& report) {
    constexpr std::string_view kNoTag = "Could not find tag for codec ";
    constexpr std::string_view kExperimental = " in MP4 support is experimental";
    for (const auto& line : report.notableLines) {
        if (auto at = findText(line, kNoTag); at > 0) {
            auto rest =
                std::string_view(line).substr(static_cast<std::size_t>(at) - 1 + kNoTag.size());
            return std::string(rest.substr(0, rest.find(' ')));
        }
        if (auto at = findText(line, kExperimental); at > 0) {
            auto before = std::string_view(line).substr(0, static_cast<std::size_t>(at) - 1);
            auto start = before.rfind(' ');
            return std::string(before.substr(start == std::string_view::npos ? 0 : start + 1));
        }
    }
    return std::nullopt;
}

std::string describe(const InputStream& stream) {
    auto text = concatTexts({kindName(stream.kind), " #", stream.index, " ", stream.codec});
    if (!stream.language.empty() && stream.language != "und")
        text = concatTexts({text, " ", stream.language});
    if (!stream.title.empty())
        text = concatTexts({text, " “", stream.title, "”"});
    if (stream.coverPicture)
        text = concatTexts({text, "（封面）"});
    return text;
}

} // namespace

std::string kindName(StreamKind kind) {
    switch (kind) {
    case StreamKind::Video:
        return "视频轨";
    case StreamKind::Audio:
        return "音轨";
    case StreamKind::Subtitle:
        return "字幕轨";
    case StreamKind::Data:
        return "数据轨";
    case StreamKind::Attachment:
        return "附件";
    case StreamKind::Unknown:
        break;
    }
    return "轨道";
}

bool isTextSubtitle(std::string_view codec) {
    constexpr std::array<std::string_view, 6> kText{"subrip", "ass",      "ssa",
                                                    "webvtt", "mov_text", "text"};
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
        return isTextSubtitle(codec);
    default:
        return false;
    }
}

std::vector<std::string> conversionNotes(const MediaReport& report) {
    std::vector<std::string> notes;
    for (const auto& stream : report.streams) {
        if (report.wasMapped(stream.index))
            continue;
        bool refused = !mp4HoldsCodec(stream.kind, stream.codec) && !stream.coverPicture;
        notes.push_back(
            concatTexts({refused ? "未复制（MP4 不支持）：" : "未复制：", describe(stream)}));
    }
    for (const auto& mapping : report.mappings) {
        if (mapping.convertedTo.empty())
            continue;
        if (const auto* stream = report.stream(mapping.input))
            notes.push_back(
                concatTexts({"已转换：", describe(*stream), " → ", mapping.convertedTo}));
    }
    if (report.timestampWarnings > 0)
        notes.push_back(concatTexts({"时间戳不递增 ", std::to_string(report.timestampWarnings),
                                     " 处，结果可能播放不正常"}));
    if (report.damageWarnings > 0)
        notes.push_back(concatTexts(
            {"输入数据损坏 ", std::to_string(report.damageWarnings), " 处，结果可能缺帧或花屏"}));
    return notes;
}

FailureReason refusedTrack(const InputStream& stream) {
    std::string_view coding = "编码";
    if (stream.kind == StreamKind::Video)
        coding = "视频编码";
    else if (stream.kind == StreamKind::Audio)
        coding = "音频编码";
    else if (stream.kind == StreamKind::Subtitle)
        coding = "字幕编码";
    return FailureReason{concatTexts({"不支持 ", stream.codec}),
                         concatTexts({"MP4 不支持", coding, " ", stream.codec, "（",
                                      kindName(stream.kind), " #", stream.index, "）"})};
}

std::optional<FailureReason> failureReason(const MediaReport& report, bool sourceIsEmpty) {
    if (anyLineHas(report, "No space left on device"))
        return FailureReason{"磁盘已满", "磁盘已满：目标文件夹所在的磁盘没有空间了"};
    if (anyLineHas(report, "Permission denied"))
        return FailureReason{"没有权限", "没有权限：无法读取源文件或写入目标文件夹"};
    if (anyLineHas(report, "No such file or directory"))
        return FailureReason{"文件不存在", "文件不存在：源文件已被移动或删除"};
    if (anyLineHas(report, "Input/output error"))
        return FailureReason{"输入输出错误", "输入输出错误：读写磁盘时出错"};
    if (auto codec = codecRefusedByMp4(report)) {
        auto named = std::find_if(report.streams.begin(), report.streams.end(),
                                  [&](const InputStream& s) { return s.codec == *codec; });
        if (named != report.streams.end())
            return refusedTrack(*named);
        return FailureReason{concatTexts({"不支持 ", *codec}),
                             concatTexts({"MP4 不支持编码 ", *codec})};
    }
    if (sourceIsEmpty)
        return FailureReason{"空文件", "空文件：源文件是 0 字节"};
    if (!report.mappingSeen &&
        (anyLineHas(report, "Invalid data found when processing input") ||
         anyLineHas(report, "moov atom not found") || anyLineHas(report, "EBML header parsing")))
        return FailureReason{"无法识别", "无法识别：不是视频文件，或文件已损坏"};
    return std::nullopt;
}

} // namespace ziduravev
