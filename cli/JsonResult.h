#pragma once

#include "ConversionOutcome.h"

#include <QByteArray>

namespace ziduravev {

// One file's result as one line of JSON, for scripts (`ziduravev --json`):
// {"source", "output", "outcome": "converted" | "converted with notes" | "failed" | "stopped" |
//  "skipped", "reason", "notes": [...], "kept": [track...], "leftOut": [track...]}, a track being
// {"index", "kind", "codec", "language", "title"}.
QByteArray jsonResult(const QString& source, const ConversionOutcome& outcome);
// `code`: the reason as one ASCII word that stays ("noExtension", "alreadyMp4", ...).
QByteArray jsonSkipped(const QString& source, const QString& reason, const char* code);

} // namespace ziduravev
