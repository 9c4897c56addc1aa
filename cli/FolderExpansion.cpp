#include "FolderExpansion.h"

#include "FolderContents.h"

#include <QDir>
#include <QFileInfo>

namespace ziduravev {

QStringList withFoldersExpanded(const QStringList& paths) {
    QStringList expanded;
    for (const auto& path : paths) {
        if (!QFileInfo(path).isDir()) {
            expanded.append(path);
            continue;
        }
        for (const auto& video : videosInFolder(path.toStdString()))
            expanded.append(QDir::toNativeSeparators(QString::fromStdString(video)));
    }
    return expanded;
}

} // namespace ziduravev
