#include "ConversionNotes.h"

#include "Text.h"

#include <algorithm>
#include <array>
#include <string>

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

Message describe(const InputStream& stream) {
    auto text = message("%1 #%2 %3",
                        {kindName(stream.kind), verbatim(stream.index), verbatim(stream.codec)});
    if (!stream.language.empty() && stream.language != "und")
        text = message("%1 %2", {text, verbatim(stream.language)});
    if (!stream.title.empty())
        text = message("%1 “%2”", {text, verbatim(stream.title)});
    if (stream.coverPicture)
        text =
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "%1（封面）"), {text});
    return text;
}

Message codingName(StreamKind kind) {
    switch (kind) {
    case StreamKind::Video:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "视频编码"));
    case StreamKind::Audio:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "音频编码"));
    case StreamKind::Subtitle:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "字幕编码"));
    default:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "编码"));
    }
}

FailureReason reason(const char* brief, const char* whole) {
    return FailureReason{message(brief), message(whole)};
}

} // namespace

Message kindName(StreamKind kind) {
    switch (kind) {
    case StreamKind::Video:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "视频轨"));
    case StreamKind::Audio:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "音轨"));
    case StreamKind::Subtitle:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "字幕轨"));
    case StreamKind::Data:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "数据轨"));
    case StreamKind::Attachment:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "附件"));
    case StreamKind::Unknown:
        break;
    }
    return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "轨道"));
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

std::vector<Message> conversionNotes(const MediaReport& report) {
    std::vector<Message> notes;
    for (const auto& stream : report.streams) {
        if (report.wasMapped(stream.index))
            continue;
        bool refused = !mp4HoldsCodec(stream.kind, stream.codec) && !stream.coverPicture;
        notes.push_back(message(
            refused
                ? ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "未复制（MP4 不支持）：%1")
                : ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "未复制：%1"),
            {describe(stream)}));
    }
    for (const auto& mapping : report.mappings) {
        if (mapping.convertedTo.empty())
            continue;
        if (const auto* stream = report.stream(mapping.input))
            notes.push_back(
                message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "已转换：%1 → %2"),
                        {describe(*stream), verbatim(mapping.convertedTo)}));
    }
    if (report.timestampWarnings > 0)
        notes.push_back(message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                         "时间戳不递增 %1 处，结果可能播放不正常"),
                                {verbatim(std::to_string(report.timestampWarnings))}));
    if (report.damageWarnings > 0)
        notes.push_back(message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                         "输入数据损坏 %1 处，结果可能缺帧或花屏"),
                                {verbatim(std::to_string(report.damageWarnings))}));
    return notes;
}

FailureReason refusedTrack(const InputStream& stream) {
    return FailureReason{
        message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "不支持 %1"),
                {verbatim(stream.codec)}),
        message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "MP4 不支持%1 %2（%3 #%4）"),
                {codingName(stream.kind), verbatim(stream.codec), kindName(stream.kind),
                 verbatim(stream.index)})};
}

std::optional<FailureReason> failureReason(const MediaReport& report, bool sourceIsEmpty) {
    if (anyLineHas(report, "No space left on device"))
        return reason(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "磁盘已满"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "磁盘已满：目标文件夹所在的磁盘没有空间了"));
    if (anyLineHas(report, "Permission denied"))
        return reason(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "没有权限"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "没有权限：无法读取源文件或写入目标文件夹"));
    if (anyLineHas(report, "No such file or directory"))
        return reason(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "文件不存在"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "文件不存在：源文件已被移动或删除"));
    if (anyLineHas(report, "Input/output error"))
        return reason(
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "输入输出错误"),
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "输入输出错误：读写磁盘时出错"));
    if (auto codec = codecRefusedByMp4(report)) {
        auto named = std::find_if(report.streams.begin(), report.streams.end(),
                                  [&](const InputStream& s) { return s.codec == *codec; });
        if (named != report.streams.end())
            return refusedTrack(*named);
        return FailureReason{
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "不支持 %1"),
                    {verbatim(*codec)}),
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "MP4 不支持编码 %1"),
                    {verbatim(*codec)})};
    }
    if (sourceIsEmpty)
        return reason(
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件"),
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件：源文件是 0 字节"));
    if (!report.mappingSeen &&
        (anyLineHas(report, "Invalid data found when processing input") ||
         anyLineHas(report, "moov atom not found") || anyLineHas(report, "EBML header parsing")))
        return reason(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法识别"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "无法识别：不是视频文件，或文件已损坏"));
    return std::nullopt;
}

} // namespace ziduravev
