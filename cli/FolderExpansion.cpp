#include "FolderExpansion.h"

#include "FolderContents.h"
#include "NativePath.h"

#include <QDir>
#include <QFileInfo>

namespace ziduravev {

QStringList withFoldersExpanded(const QStringList& paths) {
    QStringList expanded;
    for (const auto& path : paths) {
        // A name Qt cannot carry could name another folder: it stays a row of its own, which
        // fails with the reason.
        if (!isCarriedExactly(path) || !QFileInfo(path).isDir()) {
            expanded.append(path);
            continue;
        }
        for (const auto& video : videosInFolder(path.toStdString()))
            expanded.append(QDir::toNativeSeparators(pathFromNative(QByteArrayView(video))));
    }
    return expanded;
}

} // namespace ziduravev
