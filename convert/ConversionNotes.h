#pragma once

// The plain words a user reads about one conversion, made from the converter's media report:
// what a finished conversion left out or changed, and why a failed one failed.

#include "MediaReport.h"
#include "Message.h"
#include "Mp4Contents.h"

#include <optional>
#include <string>
#include <vector>

namespace ziduravev {

// "视频轨", "音轨", "字幕轨", "数据轨", "附件".
Message kindName(StreamKind kind);

// Whether MP4 holds the codec as it is (for subtitles: after conversion to MP4 text).
bool mp4HoldsCodec(StreamKind kind, std::string_view codec);
bool isTextSubtitle(std::string_view codec);

// One note per line, from what the result read back holds: every source track it lacks, every
// track converted on the way or kept without its title, in the source's order; then a result
// clearly shorter than the source says it is, and the warnings about damaged input, counted.
// None when the result holds the whole source.
std::vector<Message> conversionNotes(const MediaReport& report, const Mp4Contents& result);

// "%1 #%2 %3 ger “title”": a track as the notes name it.
Message describe(const InputStream& stream);

struct FailureReason {
    Message brief;    // fits the progress column
    Message whole;    // the tooltip's first line
    std::string code; // one ASCII word that stays, for scripts: "codecUnsupported", ...
};

// The source is gone (moved or deleted, or its folder).
FailureReason sourceNotFound();

// Why the look could not read the source.
enum class UnreadableBecause { NotFound, NoPermission, CutShort, NotMedia };
FailureReason unreadableSource(UnreadableBecause why, bool sourceIsEmpty);

// A source that holds no track at all.
FailureReason noTracks();

// A track MP4 cannot hold, as the reason nothing could be converted.
FailureReason refusedTrack(const InputStream& stream);

// Why a result that is not whole failed: a full disk when the converter or the disk says so.
FailureReason incompleteResult(const MediaReport& report, bool diskFull);

// Why a run failed, when the converter said so in words a user can act on.
std::optional<FailureReason> failureReason(const MediaReport& report, bool sourceIsEmpty);

} // namespace ziduravev
