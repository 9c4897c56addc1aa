#include "FolderExpansion.h"

#include "FolderContents.h"
#include "NativePath.h"

#include <QDir>
#include <QFileInfo>

namespace ziduravev {

void expandFolders(const QStringList& paths, const std::function<void(FoundFiles)>& found,
                   const std::function<bool()>& stopped) {
    for (const auto& path : paths) {
        if (stopped())
            return;
        // A name Qt cannot carry could name another folder: it stays a file of its own, which
        // fails with the reason.
        if (!isCarriedExactly(path) || !QFileInfo(path).isDir()) {
            found(namedOneByOne({path}));
            continue;
        }
        // Both absolute: QDir takes a relative name as it stands, so "trip" and "trip/day1"
        // would give "trip/day1" back.
        const QDir named(QFileInfo(path).absoluteFilePath());
        walkVideosInFolder(
            path.toStdString(),
            [&found, &named](const FolderVideos& videos) {
                FoundFiles files;
                for (const auto* list : {&videos.videos, &videos.alreadyMp4}) {
                    for (const auto& video : *list) {
                        auto file = pathFromNative(QByteArrayView(video));
                        auto subfolder = named.relativeFilePath(QFileInfo(file).absolutePath());
                        files.append({QDir::toNativeSeparators(file),
                                      subfolder == QStringLiteral(".") ? QString() : subfolder,
                                      list == &videos.alreadyMp4});
                    }
                }
                found(files);
            },
            stopped);
    }
}

FoundFiles namedOneByOne(const QStringList& paths) {
    FoundFiles files;
    for (const auto& path : paths)
        files.append({path, QString(), false});
    return files;
}

QString targetFolderFor(const QString& outputFolder, const QString& subfolder) {
    if (outputFolder.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(outputFolder).filePath(subfolder)));
}

FoundFiles withFoldersExpanded(const QStringList& paths) {
    FoundFiles expanded;
    expandFolders(
        paths, [&expanded](const FoundFiles& files) { expanded.append(files); },
        [] { return false; });
    return expanded;
}

} // namespace ziduravev
