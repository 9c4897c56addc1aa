#pragma once

// Why a conversion failed, in words a user can act on: from the look, from the result read
// back, or from the lines the converter said it in.

#include "ConversionNotes.h"
#include "MediaReport.h"
#include "Message.h"

#include <optional>
#include <string>
#include <string_view>

namespace ziduravev {

struct FailureReason {
    Message brief;    // fits the progress column
    Message whole;    // the tooltip's first line
    std::string code; // one ASCII word that stays, for scripts: "codecUnsupported", ...
};

// The user or a signal stopped it.
FailureReason stopped();

// Why the converter did not run or end as it should.
FailureReason converterMissing();
FailureReason converterDidNotStart();
FailureReason converterCrashed();
FailureReason converterExitCode(int code);
FailureReason noOutput();

// Why no file could be written: the folder takes none, the name cannot be handed over (not UTF-8),
// the source's name is another user's link.
FailureReason folderNotWritable(std::string_view folder);
FailureReason nameNotCarried();
FailureReason foreignLink();

// Why the result could not take the target's place.
FailureReason cannotReplaceTarget();
FailureReason targetReadOnly();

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
