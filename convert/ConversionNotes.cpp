#include "ConversionNotes.h"

#include "Text.h"
#include "TrackAccounting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace ziduravev {
namespace {

bool anyLineHas(const MediaReport& report, std::string_view part) {
    return std::any_of(report.notableLines.begin(), report.notableLines.end(),
                       [part](const std::string& line) { return findText(line, part) > 0; });
}

struct RefusedCodec {
    std::string codec;
    std::string output; // "0:1" when the converter named the stream
};

// "Could not find tag for codec vp8 in stream #0" or "flac in MP4 support is experimental".
std::optional<RefusedCodec> codecRefusedByMp4(const MediaReport& report) {
    constexpr std::string_view kNoTag = "Could not find tag for codec ";
    constexpr std::string_view kInStream = " in stream #";
    constexpr std::string_view kExperimental = " in MP4 support is experimental";
    for (const auto& line : report.notableLines) {
        if (auto at = findText(line, kNoTag); at > 0) {
            auto rest =
                std::string_view(line).substr(static_cast<std::size_t>(at) - 1 + kNoTag.size());
            RefusedCodec refused{std::string(rest.substr(0, rest.find(' '))), {}};
            if (auto in = rest.find(kInStream); in != std::string_view::npos) {
                auto number = rest.substr(in + kInStream.size());
                refused.output =
                    "0:" + std::string(number.substr(0, number.find_first_not_of("0123456789")));
            }
            return refused;
        }
        if (auto at = findText(line, kExperimental); at > 0) {
            auto before = std::string_view(line).substr(0, static_cast<std::size_t>(at) - 1);
            auto start = before.rfind(' ');
            return RefusedCodec{
                std::string(before.substr(start == std::string_view::npos ? 0 : start + 1)), {}};
        }
    }
    return std::nullopt;
}

// The track the converter was writing when MP4 refused its codec: the stream it named, else the
// first mapped one of that codec, else the first of that codec at all.
const InputStream* refusedStream(const MediaReport& report, const RefusedCodec& refused) {
    if (const auto* named = report.streamWrittenAs(refused.output);
        named && named->codec == refused.codec)
        return named;
    for (const auto& mapping : report.mappings)
        if (const auto* mapped = report.stream(mapping.input);
            mapped && mapped->codec == refused.codec)
            return mapped;
    auto any = std::find_if(report.streams.begin(), report.streams.end(),
                            [&](const InputStream& s) { return s.codec == refused.codec; });
    return any == report.streams.end() ? nullptr : &*any;
}

// A source whose length is stated (not estimated) and whose result is more than a second and 2 %
// shorter is not whole, whatever the converter said.
bool clearlyShorter(double result, double source) {
    return source - result > std::max(1.0, source * 0.02);
}

std::string rate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A kept picture or sound clearly shorter in the result than its own stated length: the result's
// and the source's seconds. A subtitle's or a data track's claim says nothing of the film's
// length. Where no kept track states its own, the source's stated length against the result's.
std::optional<std::pair<double, double>> shortenedTrack(const MediaReport& report,
                                                        const Mp4Contents& result) {
    bool anyOwnLength = false;
    for (const auto& fate : accountForTracks(report, result)) {
        const auto& stream = *fate.source;
        if (!fate.result || stream.coverPicture || !stream.seconds ||
            (stream.kind != StreamKind::Video && stream.kind != StreamKind::Audio))
            continue;
        anyOwnLength = true;
        if (fate.result->seconds && clearlyShorter(*fate.result->seconds, *stream.seconds))
            return std::pair(*fate.result->seconds, *stream.seconds);
    }
    if (!anyOwnLength && report.duration && !report.durationEstimated && result.seconds &&
        clearlyShorter(*result.seconds, *report.duration))
        return std::pair(*result.seconds, *report.duration);
    return std::nullopt;
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

Message describe(const InputStream& stream) {
    // An attachment's or a data track's codec is often "none": its type or tag says what it is.
    auto what = stream.codec;
    if (stream.kind == StreamKind::Attachment && !stream.mimeType.empty())
        what = stream.mimeType;
    else if (stream.codec == "none" && !stream.tag.empty())
        what = stream.tag;
    auto text =
        message("%1 #%2 %3", {kindName(stream.kind), verbatim(stream.index), verbatim(what)});
    if (!stream.language.empty() && stream.language != "und")
        text = message("%1 %2", {text, verbatim(stream.language)});
    if (!stream.title.empty())
        text = message("%1 “%2”", {text, verbatim(stream.title)});
    if (stream.coverPicture)
        text =
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "%1（封面）"), {text});
    return text;
}

namespace {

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

// Subtitles become MP4 text; a picture or a sound is encoded anew, losslessly for ALAC.
Message changeNote(const InputStream& stream, const std::string& codec) {
    if (stream.kind != StreamKind::Video && stream.kind != StreamKind::Audio)
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "已转换：%1 → %2"),
                       {describe(stream), verbatim(codec)});
    if (codec == "alac")
        return message(
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "已重新编码：%1 → %2（无损）"),
            {describe(stream), verbatim(codec)});
    return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "已重新编码：%1 → %2"),
                   {describe(stream), verbatim(codec)});
}

// "Unknown encoder 'libx264'": a converter built without it.
std::optional<std::string> missingEncoder(const MediaReport& report) {
    constexpr std::string_view kUnknown = "Unknown encoder '";
    for (const auto& line : report.notableLines)
        if (auto at = line.find(kUnknown); at != std::string::npos) {
            auto name = std::string_view(line).substr(at + kUnknown.size());
            return std::string(name.substr(0, name.find('\'')));
        }
    return std::nullopt;
}

FailureReason reason(const char* code, const char* brief, const char* whole) {
    return FailureReason{message(brief), message(whole), code};
}

// FFmpeg refuses a packet that claims to last longer than MP4 can say (2^31 ticks), without
// naming its track: the one written whose own length is the longest is the one claiming it.
FailureReason badPacketDuration(const MediaReport& report) {
    const InputStream* longest = nullptr;
    for (const auto& mapping : report.mappings)
        if (const auto* stream = report.stream(mapping.input);
            stream && stream->seconds && (!longest || *stream->seconds > *longest->seconds))
            longest = stream;
    Message whole = longest
                        ? message(ZIDURAVEV_TRANSLATE_NOOP(
                                      "ziduravev::ConversionNotes",
                                      "数据包时长无效：%1 的数据包声称的时长超出 MP4 能记录的范围"),
                                  {describe(*longest)})
                        : message(ZIDURAVEV_TRANSLATE_NOOP(
                              "ziduravev::ConversionNotes",
                              "数据包时长无效：源文件的某个数据包声称的时长超出 MP4 能记录的范围"));
    return FailureReason{
        message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "数据包时长无效")), whole,
        "badPacketDuration"};
}

FailureReason diskFullReason() {
    return reason("diskFull", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "磁盘已满"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                           "磁盘已满（目标文件夹所在的磁盘没有空间了）"));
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
        return isTextSubtitle(codec) || codec == "dvd_subtitle";
    default:
        return false;
    }
}

std::vector<Message> conversionNotes(const MediaReport& report, const Mp4Contents& result) {
    std::vector<Message> notes;
    for (const auto& fate : accountForTracks(report, result)) {
        const auto& stream = *fate.source;
        if (!fate.kept) {
            bool refused = !mp4HoldsCodec(stream.kind, stream.codec) && !stream.coverPicture;
            notes.push_back(message(
                refused ? ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                   "未复制（MP4 不支持）：%1")
                        : ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "未复制：%1"),
                {describe(stream)}));
            continue;
        }
        if (!fate.convertedTo.empty())
            notes.push_back(changeNote(stream, fate.convertedTo));
        if (fate.result && stream.dolbyVision && !fate.result->dolbyVisionConfiguration)
            notes.push_back(message(
                ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "未保留杜比视界配置：%1"),
                {describe(stream)}));
        // A title the result does not hold (FFmpeg keeps titles as the track's name).
        if (fate.result && !stream.title.empty() && fate.result->title.empty() &&
            stream.kind != StreamKind::Attachment)
            notes.push_back(message(
                ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "未保留轨道标题：%1"),
                {describe(stream)}));
    }
    auto shortened = shortenedTrack(report, result);
    if (shortened || (report.inputEndedEarly && report.duration && result.seconds)) {
        auto [resultSeconds, sourceSeconds] =
            shortened.value_or(std::pair(*result.seconds, *report.duration));
        notes.push_back(
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                             "源文件不完整：结果 %1 秒，源文件标称 %2 秒"),
                    {verbatim(seconds(resultSeconds)), verbatim(seconds(sourceSeconds))}));
    } else if (report.inputEndedEarly) {
        notes.push_back(message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                         "源文件不完整：文件在读完之前就结束了")));
    }
    for (const auto& mapping : report.mappings)
        if (const auto* stream = report.stream(mapping.input); stream && mapping.frameRate > 0)
            notes.push_back(
                message(ZIDURAVEV_TRANSLATE_NOOP(
                            "ziduravev::ConversionNotes",
                            "帧率：%1 按每秒 %2 帧写入（容器标称的每秒 %3 帧不是画面的帧率）"),
                        {describe(*stream), verbatim(rate(mapping.frameRate)),
                         verbatim(rate(stream->frameRate))}));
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

FailureReason incompleteResult(const MediaReport& report, bool diskFull) {
    if (diskFull || anyLineHas(report, "No space left on device"))
        return diskFullReason();
    return reason("resultIncomplete",
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "结果不完整"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                           "结果不完整（转换器写出的文件缺少内容，已删除）"));
}

FailureReason sourceNotFound() {
    return reason("notFound", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "文件不存在"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                           "文件不存在（源文件已被移动或删除）"));
}

FailureReason unreadableSource(UnreadableBecause why, bool sourceIsEmpty) {
    if (sourceIsEmpty)
        return reason(
            "emptyFile", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件"),
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件（源文件是 0 字节）"));
    if (why == UnreadableBecause::NoPermission)
        return reason("permissionDenied",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "没有权限"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "没有权限（无法读取源文件或写入目标文件夹）"));
    if (why == UnreadableBecause::NotFound)
        return sourceNotFound();
    if (why == UnreadableBecause::CutShort)
        return reason("sourceDamaged",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "源文件已损坏"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "源文件已损坏（文件不完整或被截断）"));
    return reason("notAVideo", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法识别"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                           "无法识别（不是视频文件，或文件已损坏）"));
}

FailureReason noTracks() {
    return reason("noTracks", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "没有轨道"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                           "没有轨道（源文件里没有画面、声音或字幕可转换）"));
}

FailureReason refusedTrack(const InputStream& stream) {
    return FailureReason{
        message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "编码不支持")),
        message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "MP4 不支持%1 %2（%3 #%4）"),
                {codingName(stream.kind), verbatim(stream.codec), kindName(stream.kind),
                 verbatim(stream.index)}),
        "codecUnsupported"};
}

std::optional<FailureReason> failureReason(const MediaReport& report, bool sourceIsEmpty) {
    if (anyLineHas(report, "No space left on device"))
        return diskFullReason();
    if (anyLineHas(report, "Permission denied"))
        return reason("permissionDenied",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "没有权限"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "没有权限（无法读取源文件或写入目标文件夹）"));
    if (anyLineHas(report, "No such file or directory"))
        return sourceNotFound();
    if (anyLineHas(report, "Input/output error") && report.inputEndedEarly)
        return reason("sourceDamaged",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "源文件已损坏"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "源文件已损坏（文件不完整或被截断）"));
    if (anyLineHas(report, "Input/output error"))
        return reason("ioError",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "输入输出错误"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "输入输出错误（读写磁盘时出错）"));
    if (auto refused = codecRefusedByMp4(report)) {
        if (const auto* stream = refusedStream(report, *refused))
            return refusedTrack(*stream);
        return FailureReason{
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "编码不支持")),
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "MP4 不支持编码 %1"),
                    {verbatim(refused->codec)}),
            "codecUnsupported"};
    }
    if (anyLineHas(report, "Application provided duration:"))
        return badPacketDuration(report);
    if (auto encoder = missingEncoder(report))
        return FailureReason{
            message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "缺少编码器")),
            message(
                ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                         "转换器没有编码器 %1，无法重新编码，请换用完整版 FFmpeg"),
                {verbatim(*encoder)}),
            "encoderMissing"};
    if (sourceIsEmpty)
        return reason(
            "emptyFile", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件"),
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件（源文件是 0 字节）"));
    if (!report.mappingSeen &&
        (anyLineHas(report, "Invalid data found when processing input") ||
         anyLineHas(report, "moov atom not found") || anyLineHas(report, "EBML header parsing")))
        return reason("notAVideo",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法识别"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "无法识别（不是视频文件，或文件已损坏）"));
    return std::nullopt;
}

} // namespace ziduravev
