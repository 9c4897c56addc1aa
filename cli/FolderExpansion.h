#pragma once

#include <QStringList>

namespace ziduravev {

// Dropped or named paths with every folder replaced by the videos inside it (sub-folders too,
// natural order); a folder is never a row of its own, whatever its name holds.
QStringList withFoldersExpanded(const QStringList& paths);

} // namespace ziduravev
