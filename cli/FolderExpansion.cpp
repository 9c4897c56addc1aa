#include "FolderExpansion.h"

#include "FolderContents.h"
#include "NativePath.h"

#include <QDir>
#include <QFileInfo>

namespace ziduravev {

void expandFolders(const QStringList& paths, const std::function<void(QStringList)>& found,
                   const std::function<bool()>& stopped) {
    for (const auto& path : paths) {
        if (stopped())
            return;
        // A name Qt cannot carry could name another folder: it stays a row of its own, which
        // fails with the reason.
        if (!isCarriedExactly(path) || !QFileInfo(path).isDir()) {
            found({path});
            continue;
        }
        walkVideosInFolder(
            path.toStdString(),
            [&found](std::vector<std::string> videos) {
                QStringList files;
                for (const auto& video : videos)
                    files.append(QDir::toNativeSeparators(pathFromNative(QByteArrayView(video))));
                found(files);
            },
            stopped);
    }
}

QStringList withFoldersExpanded(const QStringList& paths) {
    QStringList expanded;
    expandFolders(
        paths, [&expanded](const QStringList& files) { expanded.append(files); },
        [] { return false; });
    return expanded;
}

} // namespace ziduravev
