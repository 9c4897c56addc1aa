#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace ziduravev {

// One file a named or dropped path stands for.
struct FoundFile {
    QString path;      // in the platform's separators
    QString subfolder; // its folder under the named folder ("a/b"); empty for the folder's own
    bool alreadyMp4 = false; // an MP4 of a walked folder: left out, and said so
};
using FoundFiles = QList<FoundFile>;

// Dropped or named paths with every folder replaced by the videos inside it (sub-folders too,
// natural order), handed over a file or a folder's findings at a time, in order, until
// `stopped`. A folder is never a file of its own, whatever its name holds.
void expandFolders(const QStringList& paths, const std::function<void(FoundFiles)>& found,
                   const std::function<bool()>& stopped);
// The same, all at once.
FoundFiles withFoldersExpanded(const QStringList& paths);
// Paths taken as they are, none a folder to walk.
FoundFiles namedOneByOne(const QStringList& paths);

// Where a result goes under an output folder, its sub-folder kept; empty (beside the source)
// when there is no output folder.
QString targetFolderFor(const QString& outputFolder, const QString& subfolder);

} // namespace ziduravev
