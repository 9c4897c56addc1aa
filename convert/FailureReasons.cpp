/*
 * Builds the FailureReason values that users and scripts see: a short text, a longer one and a
 * stable code word. Most makers are fixed texts wrapped by reason. failureReason reads the
 * converter's notable lines in a fixed order of precedence and takes the first case that matches,
 * using helpers that pull a refused codec or a missing encoder's name out of a line and match it
 * back to a track of the report. The permission, damaged-source, not-a-video and empty-file
 * reasons are each built in two places with the same code and words.
 */
#include "FailureReasons.h"

#include "Text.h"

#include <algorithm>

namespace ziduravev {
namespace {

// Only notableLines are searched, and a part counts only where findText gives a position above
// zero.
bool anyLineHas(const MediaReport& report, std::string_view part) {
    return std::any_of(report.notableLines.begin(), report.notableLines.end(),
                       [part](const std::string& line) { return findText(line, part) > 0; });
}

struct RefusedCodec {
    std::string codec;
    // Empty when the converter's line named no stream; the experimental form never names one.
    std::string output; // "0:1" when the converter named the stream
};

// "Could not find tag for codec vp8 in stream #0" or "flac in MP4 support is experimental".
std::optional<RefusedCodec> codecRefusedByMp4(const MediaReport& report) {
    constexpr std::string_view kNoTag = "Could not find tag for codec ";
    constexpr std::string_view kInStream = " in stream #";
    constexpr std::string_view kExperimental = " in MP4 support is experimental";
    for (const auto& line : report.notableLines) {
        // Lines are read in order, and the first line of either form decides; at - 1 is taken as
        // where kNoTag begins, so rest starts just after it.
        if (auto at = findText(line, kNoTag); at > 0) {
            auto rest =
                std::string_view(line).substr(static_cast<std::size_t>(at) - 1 + kNoTag.size());
            // Worked through: "Could not find tag for codec vp8 in stream #0, codec not ..." gives
            // codec vp8 and, from the digits after " in stream #", output 0:0; with no digits
            // there, output is just 0:.
            RefusedCodec refused{std::string(rest.substr(0, rest.find(' '))), {}};
            if (auto in = rest.find(kInStream); in != std::string_view::npos) {
                auto number = rest.substr(in + kInStream.size());
                refused.output =
                    "0:" + std::string(number.substr(0, number.find_first_not_of("0123456789")));
            }
            return refused;
        }
        if (auto at = findText(line, kExperimental); at > 0) {
            // The codec is the last word before the phrase: "[mp4] flac in MP4 support is
            // experimental" gives flac, and a line with no space before the phrase gives its whole
            // start.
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
    // The stream found by its output label counts only when its codec is the refused one;
    // otherwise the mapped streams and then all streams are tried, in report order.
    if (const auto* named = report.streamWrittenAs(refused.output);
        named && named->codec == refused.codec)
        return named;
    for (const auto& mapping : report.mappings)
        if (const auto* mapped = report.stream(mapping.input);
            mapped && mapped->codec == refused.codec)
            return mapped;
    auto any = std::find_if(report.streams.begin(), report.streams.end(),
                            [&](const InputStream& s) { return s.codec == refused.codec; });
    // Null when no stream has that codec; failureReason then names only the codec.
    return any == report.streams.end() ? nullptr : &*any;
}

Message codingName(StreamKind kind) {
    switch (kind) {
    case StreamKind::Video:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "视频编码"));
    case StreamKind::Audio:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "音频编码"));
    case StreamKind::Subtitle:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "字幕编码"));
    // Any kind other than the three above gets the general word for encoding.
    default:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "编码"));
    }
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
    // Takes the code word first, then the untranslated brief and whole texts, unlike the field
    // order of FailureReason.
    return FailureReason{message(brief), message(whole), code};
}

// FFmpeg refuses a packet that claims to last longer than MP4 can say (2^31 ticks), without
// naming its track: the one written whose own length is the longest is the one claiming it.
FailureReason badPacketDuration(const MediaReport& report) {
    const InputStream* longest = nullptr;
    // Only mapped streams whose length is known are compared, with a strict >, so among equal
    // lengths the first mapping wins; mapped video of 7200 s and audio of 7199.5 s name the video.
    for (const auto& mapping : report.mappings)
        if (const auto* stream = report.stream(mapping.input);
            stream && stream->seconds && (!longest || *stream->seconds > *longest->seconds))
            longest = stream;
    // With no mapped stream of known length, the text names no track.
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

// Shared by incompleteResult and failureReason, so both give the same diskFull code.
FailureReason diskFullReason() {
    return reason("diskFull", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "磁盘已满"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                           "磁盘已满（目标文件夹所在的磁盘没有空间了）"));
}

} // namespace

FailureReason stopped() {
    return reason("stopped", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "已停止"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "已停止"));
}

FailureReason converterMissing() {
    return reason("converterMissing",
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "缺少转换器"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "缺少转换器"));
}

FailureReason converterDidNotStart() {
    return reason("cannotStart", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法启动"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法启动"));
}

FailureReason converterCrashed() {
    return reason("converterCrashed",
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "转换器崩溃"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "转换器崩溃"));
}

// brief and whole are one text, with the number as to_string writes it, so exit code -1 shows -1.
FailureReason converterExitCode(int code) {
    auto said = message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "退出码 %1"),
                        {verbatim(std::to_string(code))});
    return FailureReason{said, said, "exitCode"};
}

FailureReason noOutput() {
    return reason("noOutput", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "未生成文件"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "未生成文件"));
}

FailureReason folderNotWritable(std::string_view folder) {
    return FailureReason{
        message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "目录不可写")),
        message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                         "无法在文件夹 %1 中写入，请选择一个输出文件夹"
                                         "（命令行 --output-dir，窗口右键菜单「输出到…」）"),
                {verbatim(folder)}),
        "folderNotWritable"};
}

FailureReason nameNotCarried() {
    // The code word that scripts see is nameNotUtf8.
    return reason("nameNotUtf8",
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "文件名不是有效的 UTF-8"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "文件名不是有效的 UTF-8"));
}

FailureReason foreignLink() {
    return reason("foreignLink",
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "他人的链接"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                           "文件名是另一个用户的链接，可能随时指向你的任何文件，"
                                           "因此不转换"));
}

FailureReason cannotReplaceTarget() {
    return reason("cannotReplaceTarget",
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法替换目标"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法替换目标"));
}

FailureReason targetReadOnly() {
    return reason("targetReadOnly",
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "目标文件只读"),
                  ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "目标文件只读"));
}

FailureReason incompleteResult(const MediaReport& report, bool diskFull) {
    // Either the caller's diskFull flag or the converter's own line gives diskFull; anything else
    // is resultIncomplete.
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
    // An empty source wins over why, so a 0-byte file reads as emptyFile even when why is
    // NotMedia.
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
    // NotMedia, and any value not tested above, end as notAVideo.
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
    // The first check that matches decides, so this order is the precedence: disk, permission,
    // missing file, I/O, MP4's refusal, packet length, missing encoder, empty source, not media.
    if (anyLineHas(report, "No space left on device"))
        return diskFullReason();
    if (anyLineHas(report, "Permission denied"))
        return reason("permissionDenied",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "没有权限"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "没有权限（无法读取源文件或写入目标文件夹）"));
    if (anyLineHas(report, "No such file or directory"))
        return sourceNotFound();
    // An I/O error with the input ended early is a damaged source; the same line without that
    // falls to the general ioError below.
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
        // A refusal matched to a track names its kind and index; otherwise only the codec is
        // named.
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
    // An empty source is reported only after every converter line above, so a line naming a full
    // disk or a refused codec wins over it.
    if (sourceIsEmpty)
        return reason(
            "emptyFile", ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件"),
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "空文件（源文件是 0 字节）"));
    // These input-parsing lines count as not a video only if the converter never got as far as
    // mapping tracks.
    if (!report.mappingSeen &&
        (anyLineHas(report, "Invalid data found when processing input") ||
         anyLineHas(report, "moov atom not found") || anyLineHas(report, "EBML header parsing")))
        return reason("notAVideo",
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "无法识别"),
                      ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                               "无法识别（不是视频文件，或文件已损坏）"));
    // None when no line matched a known case.
    return std::nullopt;
}
} // namespace ziduravev
