#pragma once

#include <QStringList>
#include <functional>

namespace ziduravev {

// Dropped or named paths with every folder replaced by the videos inside it (sub-folders too,
// natural order); a folder is never a row of its own, whatever its name holds.
QStringList withFoldersExpanded(const QStringList& paths);

// The same, handed over a file or a folder's videos at a time, in order, until `stopped`.
void expandFolders(const QStringList& paths, const std::function<void(QStringList)>& found,
                   const std::function<bool()>& stopped);

} // namespace ziduravev
