/*
 * Reads a media source with libavformat inside this process, either from a file path or from bytes
 * in memory through a custom read and seek context, and turns what the demuxer finds into a
 * SourceLook. Both entry points allocate a format context and hand it to look, which wires in the
 * cancel flag, opens the input under a protocol whitelist, records each stream's duration at open,
 * probes stream information, then describes every stream and gathers tag lines from the container,
 * streams, chapters and programs. Failures during open or probing become FFmpeg's error text plus
 * a reason class. Frame counting, when asked for, runs last because it reads the rest of the
 * input.
 */
#include "SourceLook.h"

#include "HevcConfiguration.h"
#include "ProgressReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace ziduravev {
namespace {

// avformat_close_input takes a pointer to the pointer and nulls it, so it is given the local copy.
struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;

// An absent key gives an empty string, so callers can test with empty() instead of handling null.
std::string tagValue(const AVDictionary* metadata, const char* key) {
    const auto* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry && entry->value ? entry->value : "";
}

// Converts a count of time-base units to seconds; for example, 90000 units at 1/90000 gives 1.0.
double seconds(std::int64_t value, AVRational timeBase) {
    return static_cast<double>(value) * av_q2d(timeBase);
}

// A rate with a zero or negative part, such as an unknown 0/0, becomes 0 rather than NaN or
// infinity.
double rate(AVRational value) {
    return value.num > 0 && value.den > 0 ? av_q2d(value) : 0.0;
}

StreamKind kindOf(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return StreamKind::Video;
    case AVMEDIA_TYPE_AUDIO:
        return StreamKind::Audio;
    case AVMEDIA_TYPE_SUBTITLE:
        return StreamKind::Subtitle;
    case AVMEDIA_TYPE_DATA:
        return StreamKind::Data;
    case AVMEDIA_TYPE_ATTACHMENT:
        return StreamKind::Attachment;
    default:
        return StreamKind::Unknown;
    }
}

// A codec tag as the four letters a file writes ("tmcd"); empty when it is no such word.
std::string tagText(std::uint32_t tag) {
    // The lowest byte is taken as the first letter; any byte outside printable ASCII empties the
    // result, so a tag of 0 gives "".
    std::string text;
    for (int shift = 0; shift < 32; shift += 8) {
        auto c = static_cast<char>((tag >> shift) & 0xff);
        if (c < ' ' || c > '~')
            return {};
        text += c;
    }
    return text;
}

InputStream describeStream(const AVFormatContext& context, const AVStream& stream,
                           std::int64_t durationAtOpen) {
    const auto& parameters = *stream.codecpar;
    InputStream described;
    // Names the stream the way FFmpeg's command line names stream N of its first input.
    described.index = "0:" + std::to_string(stream.index);
    described.kind = kindOf(parameters.codec_type);
    described.codec = avcodec_get_name(parameters.codec_id);
    if (const char* profile = avcodec_profile_name(parameters.codec_id, parameters.profile))
        described.profile = profile;
    described.language = tagValue(stream.metadata, "language");
    described.title = tagValue(stream.metadata, "title");
    described.mimeType = tagValue(stream.metadata, "mimetype");
    // An attachment without a title falls back to its filename tag.
    if (described.kind == StreamKind::Attachment && described.title.empty())
        described.title = tagValue(stream.metadata, "filename");
    described.tag = tagText(parameters.codec_tag);
    described.coverPicture = (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    described.defaultTrack = (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
    described.forced = (stream.disposition & AV_DISPOSITION_FORCED) != 0;
    described.hadPackets = (stream.event_flags & AVSTREAM_EVENT_FLAG_NEW_PACKETS) != 0;
    // Negative sizes are clamped to 0, which keeps widths, heights and channel counts non-negative
    // for every caller.
    described.width = std::max(parameters.width, 0);
    described.height = std::max(parameters.height, 0);
    described.pixels = static_cast<long long>(described.width) * described.height;
    // The format field holds a pixel format only for video, since audio uses it for a sample
    // format; -1 means none is known.
    if (described.kind == StreamKind::Video && parameters.format >= 0)
        if (const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(parameters.format)))
            described.pixelFormat = format;
    described.channels = std::max(parameters.ch_layout.nb_channels, 0);
    described.sampleRate = std::max(parameters.sample_rate, 0);
    // The rate is clamped to 0 through 1,000,000 kb/s so the int cast cannot overflow; 128000
    // bit/s gives 128.
    described.kilobitsPerSecond =
        static_cast<int>(std::clamp<std::int64_t>(parameters.bit_rate / 1000, 0, 1000000));
    described.frameRate = rate(stream.r_frame_rate);
    described.averageFrameRate = rate(stream.avg_frame_rate);

    // Its own length: what the demuxer read from the file's header, the timestamps FFmpeg read
    // at its start and end, or a Matroska writer's tag; never the container's length lent to it.
    if (durationAtOpen > 0)
        described.seconds = seconds(durationAtOpen, stream.time_base);
    else if (context.duration_estimation_method == AVFMT_DURATION_FROM_PTS && stream.duration > 0)
        described.seconds = seconds(stream.duration, stream.time_base);
    else if (auto tagged = clockMilliseconds(tagValue(stream.metadata, "DURATION")))
        described.seconds = static_cast<double>(*tagged) / 1000; // "00:01:02.500000000"

    // Only HEVC is checked for parameter sets in its configuration, and a negative extradata size
    // is treated as empty.
    if (parameters.codec_id == AV_CODEC_ID_HEVC)
        described.parameterSetsInConfiguration =
            parameters.extradata &&
            holdsHevcParameterSets(
                {reinterpret_cast<const char*>(parameters.extradata),
                 static_cast<std::size_t>(std::max(parameters.extradata_size, 0))});
    // True when a Dolby Vision configuration record is attached to the stream as side data.
    described.dolbyVision = av_stream_get_side_data(&stream, AV_PKT_DATA_DOVI_CONF, nullptr);
    return described;
}

// Only the text after each CR or LF is added, trimmed of spaces; text before the first break is
// skipped. For "a\nb c \r\nd" the result is "b c" and "d", with the empty piece between CR and LF
// dropped.
void addLinesAfterBreaks(std::string_view text, std::vector<std::string>& into) {
    for (auto at = text.find_first_of("\r\n"); at != std::string_view::npos;
         at = text.find_first_of("\r\n")) {
        text.remove_prefix(at + 1);
        auto piece = text.substr(0, text.find_first_of("\r\n"));
        auto first = piece.find_first_not_of(' ');
        if (first != std::string_view::npos)
            into.emplace_back(piece.substr(first, piece.find_last_not_of(' ') - first + 1));
    }
}

void addLinesOfTags(const AVDictionary* tags, std::vector<std::string>& into) {
    const AVDictionaryEntry* tag = nullptr;
    // An empty key with IGNORE_SUFFIX matches every entry, so this walks the whole dictionary in
    // order.
    while ((tag = av_dict_get(tags, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        addLinesAfterBreaks(tag->key, into);
        addLinesAfterBreaks(tag->value, into);
    }
}

std::string errorText(int error) {
    // The zeroed buffer keeps the result terminated even if av_strerror writes nothing.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// libavformat's own messages would reach the terminal: what it finds is told in the look.
void keepLibraryQuiet() {
    // call_once sets the level a single time, however many looks run, including looks on several
    // threads at once.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// End of file means the source was cut short; any error not listed, such as invalid data, counts
// as not media.
UnreadableBecause unreadableBecause(int error) {
    if (error == AVERROR(ENOENT) || error == AVERROR(ENOTDIR))
        return UnreadableBecause::NotFound;
    if (error == AVERROR(EACCES) || error == AVERROR(EPERM))
        return UnreadableBecause::NoPermission;
    if (error == AVERROR_EOF)
        return UnreadableBecause::CutShort;
    return UnreadableBecause::NotMedia;
}

// A null opaque means no flag was given; a nonzero return makes blocking FFmpeg calls give up.
int interruptWhenCancelled(void* cancelled) {
    return cancelled && static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

// Opens with what FFmpeg's command line sets for every input, reads the streams' parameters as
// it does, and describes what it found.
// Frames over length for each picture without a stated average rate, reading every packet.
void countFrames(AVFormatContext& context, SourceLook& look) {
    // Expects look.streams to hold one entry per context stream, in the same order, as look builds
    // it. Every other stream is set to discard so reading skips its packets.
    std::vector<long long> frames(context.nb_streams, 0);
    bool any = false;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const auto& stream = look.streams[i];
        bool counted = stream.kind == StreamKind::Video && !stream.coverPicture &&
                       stream.averageFrameRate <= 0;
        context.streams[i]->discard = counted ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        any = any || counted;
    }
    // With nothing to count, the whole-file read is skipped.
    if (!any)
        return;
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return;
    // Reads until end of file, an error or a cancel; a packet whose stream index lies outside the
    // table is not counted.
    while (av_read_frame(&context, packet) >= 0) {
        if (packet->stream_index >= 0 &&
            static_cast<unsigned>(packet->stream_index) < frames.size())
            ++frames[static_cast<std::size_t>(packet->stream_index)];
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        auto& stream = look.streams[i];
        // Prefers the stream's own length over the container's: 250 frames over 10 seconds gives
        // 25 frames per second.
        auto length = stream.seconds ? stream.seconds : look.duration;
        if (frames[i] > 0 && length && *length > 0 && stream.averageFrameRate <= 0)
            stream.averageFrameRate = static_cast<double>(frames[i]) / *length;
    }
}

SourceLook look(AVFormatContext* allocated, const char* url, LookOptions lookOptions,
                const char* protocols) {
    const auto* cancelled = lookOptions.cancelled;
    keepLibraryQuiet();
    SourceLook result;
    // Set before opening so both the open and the probe can be cancelled; the callback only loads
    // the flag, which makes the const_cast harmless.
    allocated->interrupt_callback.callback = interruptWhenCancelled;
    allocated->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancelled);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "scan_all_pmts", "1", 0);
    if (protocols)
        av_dict_set(&options, "protocol_whitelist", protocols, 0);
    // avformat_open_input frees the context and nulls the pointer it is given when it fails, so it
    // gets this copy; on success the copy is the context, now owned by FormatContext.
    AVFormatContext* opened = allocated;
    int error = avformat_open_input(&opened, url, nullptr, &options);
    // Options libavformat took are removed from the dictionary; whatever remains is freed whether
    // the open worked or not.
    av_dict_free(&options);
    if (error < 0) {
        result.problem = errorText(error);
        result.unreadable = unreadableBecause(error);
        return result; // the context went with the failure
    }
    FormatContext context(opened);
    std::vector<std::int64_t> durationsAtOpen;
    // Taken before probing, which can fill in durations from elsewhere; describeStream prefers
    // these header values.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        durationsAtOpen.push_back(context->streams[i]->duration);
    // A failed probe returns with opened still false, and FormatContext closes the input on the
    // way out.
    if (error = avformat_find_stream_info(context.get(), nullptr); error < 0) {
        result.problem = errorText(error);
        result.unreadable = unreadableBecause(error);
        return result;
    }
    result.opened = true;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        result.streams.push_back(describeStream(
            *context, *context->streams[i], i < durationsAtOpen.size() ? durationsAtOpen[i] : 0));
    result.hasChapters = context->nb_chapters > 0;
    addLinesOfTags(context->metadata, result.metadataLines);
    for (unsigned i = 0; i < context->nb_streams; ++i)
        addLinesOfTags(context->streams[i]->metadata, result.metadataLines);
    for (unsigned i = 0; i < context->nb_chapters; ++i)
        addLinesOfTags(context->chapters[i]->metadata, result.metadataLines);
    for (unsigned i = 0; i < context->nb_programs; ++i)
        addLinesOfTags(context->programs[i]->metadata, result.metadataLines);
    // The container's duration is in AV_TIME_BASE units of microseconds, so 5,000,000 gives 5.0
    // seconds; an unknown or zero length stays empty.
    if (context->duration > 0)
        result.duration = static_cast<double>(context->duration) / AV_TIME_BASE;
    result.durationEstimated = context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    // Runs last because it needs the described streams and consumes the rest of the input.
    if (lookOptions.countFramesWhereRateUnknown)
        countFrames(*context, result);
    return result;
}

// A read cursor over borrowed bytes, which must outlive the look.
struct MemoryInput {
    std::string_view bytes;
    std::size_t at = 0;
};

// Copies at most size bytes from the cursor: with 100 bytes, the cursor at 90 and a request for
// 32768, it returns 10; at the end it reports end of file.
int readMemory(void* opaque, std::uint8_t* into, int size) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    auto count =
        std::min(static_cast<std::size_t>(std::max(size, 0)), input.bytes.size() - input.at);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(into, input.bytes.data() + input.at, count);
    input.at += count;
    return static_cast<int>(count);
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
    auto& input = *static_cast<MemoryInput*>(opaque);
    auto size = static_cast<std::int64_t>(input.bytes.size());
    // AVSEEK_SIZE asks only for the total size; the force flag is masked off before choosing the
    // base.
    if (whence & AVSEEK_SIZE)
        return size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(input.at);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Written as offset > size - base so a huge offset cannot overflow base + offset. Seeking
    // exactly to the end is allowed: SEEK_END with -10 on 100 bytes moves to 90.
    if (offset > size - base || base + offset < 0)
        return AVERROR(EINVAL);
    input.at = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// FFmpeg may replace the I/O buffer, so the buffer is freed through the context's current pointer
// before the context itself.
struct IoContextFreer {
    void operator()(AVIOContext* io) const {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

} // namespace

// A failed allocation gives a default look: not opened, with an empty problem.
SourceLook lookAtSource(const std::string& utf8Path, LookOptions options) {
    auto* context = avformat_alloc_context();
    if (!context)
        return {};
    // The file itself: no other protocol, so a playlist in it reads no other place.
    return look(context, utf8Path.c_str(), options, "file");
}

SourceLook lookAtBytes(std::string_view bytes, LookOptions options) {
    // After avio_alloc_context succeeds, the buffer is freed through io.
    constexpr int kBufferSize = 32 * 1024;
    MemoryInput input{bytes};
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
    if (!buffer)
        return {};
    std::unique_ptr<AVIOContext, IoContextFreer> io(
        avio_alloc_context(buffer, kBufferSize, 0, &input, readMemory, nullptr, seekMemory));
    if (!io) {
        // When the I/O context could not be made, the buffer still belongs here.
        av_free(buffer);
        return {};
    }
    auto* context = avformat_alloc_context();
    if (!context)
        return {};
    context->pb = io.get();
    // Marks pb as the caller's, so closing the format context leaves it to the unique_ptr, which
    // frees it after look returns.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Nothing but the bytes: a playlist among them opens no file.
    return look(context, "", options, "none");
}

} // namespace ziduravev
