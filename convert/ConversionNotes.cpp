/*
 * Turns the converter's report on a source and the contents of the resulting MP4 into translatable
 * notes for the user. conversionNotes pairs each source track with its fate through
 * accountForTracks. It notes tracks left out, tracks converted or re-encoded, lost Dolby Vision
 * configuration and lost titles. It then checks the result's length through shortenedTrack and
 * adds the frame rates the converter wrote and the counts of timestamp and damage warnings.
 * describe and kindName phrase tracks for these notes; names, codecs and numbers go in verbatim,
 * untranslated.
 */
#include "ConversionNotes.h"

#include "Mp4Codecs.h"
#include "Text.h"
#include "TrackAccounting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace ziduravev {
namespace {

// A source whose length is stated (not estimated) and whose result is more than a second and 2 %
// shorter is not whole, whatever the converter said.
bool clearlyShorter(double result, double source) {
    // The margin is the larger of one second and 2 %. For a 100 s source it is 2 s, so 97.9 s
    // counts as shorter but 98.5 s does not; for a 20 s source it is 1 s, since 2 % is only 0.4 s.
    return source - result > std::max(1.0, source * 0.02);
}

std::string rate(double value) {
    char text[32];
    // At most six significant digits with trailing zeros dropped: 29.97002997 gives "29.97" and 30
    // gives "30".
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A kept picture or sound clearly shorter in the result than its own stated length: the result's
// and the source's seconds. A subtitle's or a data track's claim says nothing of the film's
// length. Where no kept track states its own, the source's stated length against the result's.
std::optional<std::pair<double, double>> shortenedTrack(const std::vector<TrackFate>& fates,
                                                        const MediaReport& report,
                                                        const Mp4Contents& result) {
    // Set by any eligible track, shortened or not, so the whole-file comparison runs only when no
    // kept picture or sound states its own length.
    bool anyOwnLength = false;
    for (const auto& fate : fates) {
        const auto& stream = *fate.source;
        if (!fate.result || stream.coverPicture || !stream.seconds ||
            (stream.kind != StreamKind::Video && stream.kind != StreamKind::Audio))
            continue;
        anyOwnLength = true;
        // The first shortened track found is returned; later tracks are not checked.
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
    // Always two decimals: 12.5 gives "12.50".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

Message describe(const InputStream& stream) {
    // An attachment's or a data track's codec is often "none": its type or tag says what it is.
    auto what = stream.codec;
    // An attachment's MIME type wins over its codec; the tag replaces the codec only when the
    // codec is literally "none".
    if (stream.kind == StreamKind::Attachment && !stream.mimeType.empty())
        what = stream.mimeType;
    else if (stream.codec == "none" && !stream.tag.empty())
        what = stream.tag;
    auto text =
        message("%1 #%2 %3", {kindName(stream.kind), verbatim(stream.index), verbatim(what)});
    // An empty or "und" language is left out of the description.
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

// Subtitles become MP4 text; a picture or a sound is encoded anew, losslessly for ALAC.
Message changeNote(const InputStream& stream, const std::string& codec) {
    // Subtitles, data, attachments and unknown kinds all get the "converted" wording rather than
    // "re-encoded".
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

} // namespace

// Unknown, and any value outside the enumerators, falls to the generic track word after the
// switch.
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

std::vector<Message> conversionNotes(const MediaReport& report, const Mp4Contents& result) {
    std::vector<Message> notes;
    auto fates = accountForTracks(report, result);
    for (const auto& fate : fates) {
        const auto& stream = *fate.source;
        if (!fate.kept) {
            // Marked as refused by MP4 only when the codec is one MP4 cannot hold and the track is
            // not a cover picture; any other track left out gets the plain wording.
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
        // Needs the track present in the result, so a track missing there never produces this
        // note.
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
    auto shortened = shortenedTrack(fates, report, result);
    // A note is written either for a measured shortening, or when the input ended early and both
    // lengths are known. In the second case the two lengths are printed even if they barely
    // differ. An early end without both lengths gets the generic note below.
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
    // One note for each mapping whose input stream is found and for which the converter wrote a
    // frame rate above zero, shown beside the rate the container states.
    for (const auto& mapping : report.mappings)
        if (const auto* stream = report.stream(mapping.input); stream && mapping.frameRate > 0)
            notes.push_back(
                message(ZIDURAVEV_TRANSLATE_NOOP(
                            "ziduravev::ConversionNotes",
                            "帧率：%1 按每秒 %2 帧写入（容器标称的每秒 %3 帧不是画面的帧率）"),
                        {describe(*stream), verbatim(rate(mapping.frameRate)),
                         verbatim(rate(stream->frameRate))}));
    // Both warning notes appear only for counts above zero and carry the count as a plain number.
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

} // namespace ziduravev
