/*
 * Supplies the contents of a marked folder that every platform shares: the marker's name and text,
 * and which names count as a conversion's result file.
 */
#include "MarkedFolder.h"

#include "MarkedFolderContents.h"

namespace ziduravev {

QString folderMarkerName() {
    return QStringLiteral(".ziduravev-folder");
}

QByteArray folderMarkerText() {
    return QByteArrayLiteral("ziduravev conversion folder\n");
}

bool isConversionFileName(const QString& name) {
    // A name that is only the extension, with no stem before it, is not taken as a result.
    return name.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive) &&
           name != QStringLiteral(".mp4");
}

} // namespace ziduravev
