#pragma once

// The plain words a user reads about one finished conversion, made from the media report and
// the result read back: what it left out or changed. Why a conversion failed is in
// FailureReasons.h.

#include "MediaReport.h"
#include "Message.h"
#include "Mp4Contents.h"

#include <optional>
#include <string>
#include <vector>

namespace ziduravev {

// "视频轨", "音轨", "字幕轨", "数据轨", "附件".
Message kindName(StreamKind kind);

// One note per line, from what the result read back holds: every source track it lacks, every
// track converted on the way or kept without its title, in the source's order; then a result
// clearly shorter than the source says it is, and the warnings about damaged input, counted.
// None when the result holds the whole source.
std::vector<Message> conversionNotes(const MediaReport& report, const Mp4Contents& result);

// "%1 #%2 %3 ger “title”": a track as the notes name it.
Message describe(const InputStream& stream);

} // namespace ziduravev
