#include "ResultPlacement.h"

#include "ConversionOutcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace ziduravev {
namespace {

Message fileName(const QString& path) {
    return verbatim(QFileInfo(path).fileName().toStdString());
}

// Whether the place Qt says a file was moved to is a trash's.
bool isInTrash(const QString& path) {
    QFileInfo where(path);
    if (!where.isAbsolute())
        return false;
#ifdef _WIN32
    return true; // the Recycle Bin names the folder (the user's SID) and the file itself
#else
    return where.dir().dirName() == u"files"; // the desktop trash keeps files in files/
#endif
}

} // namespace

// Qt 6.4 cannot make the trash folder when the user's data folder does not exist yet, and then
// "moves to the trash" into a folder named "files" under the working directory: make the data
// folder first, and take a file that went anywhere but into a trash back where it was.
std::optional<QString> moveToTrash(const QString& path) {
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return std::nullopt;
    if (isInTrash(inTrash))
        return inTrash;
    QFile::rename(inTrash, path);
    return std::nullopt;
}

bool sameContents(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kPiece = 1 << 20;
    while (!first.atEnd()) {
        auto piece = first.read(kPiece);
        if (piece.isEmpty() || piece != second.read(kPiece))
            return false;
    }
    return second.atEnd();
}

Placement placeResult(TemporaryOutput& result, const QString& source, const QString& target) {
    Placement placement;
    placement.target = target;
    // A private source gives a private result; the owner may always replace it later.
    QFile(result.path()).setPermissions(QFile(source).permissions() | QFileDevice::WriteOwner);

    QFileInfo existing(target);
    std::optional<QString> trashed; // where the file that was at the target went
    if (existing.isDir() && !existing.isSymLink()) {
        placement.reason = failure::cannotReplaceTarget(); // a folder is never ours to move
        return placement;
    }
    if (existing.exists() || existing.isSymLink()) {
        // Read-only by its own bits too: an administrator may write anything, yet a file
        // marked read-only is not to be replaced.
        bool readOnly =
            !existing.isWritable() || !(existing.permissions() & QFileDevice::WriteOwner);
        if (existing.isFile() && readOnly) {
            placement.reason = failure::targetReadOnly();
            return placement;
        }
        if (existing.isFile() && !existing.isSymLink() && sameContents(result.path(), target)) {
            // The same file again (this program's own earlier result of the same source): it
            // stays, and the copy goes with the private folder. Replacing it would only make the
            // file system write the whole copy out at once.
            placement.placed = true;
            return placement;
        }
        trashed = moveToTrash(target);
        if (trashed) {
            placement.note = message(
                ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "原有的 %1 已移到回收站"),
                {fileName(target)});
        } else {
            // The existing file is what must stay: its own name is never free.
            placement.target = firstFreeTarget(
                target, [](const QString& candidate) { return QFileInfo::exists(candidate); });
            placement.note = message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                              "原有的 %1 保留未动，结果另存为 %2"),
                                     {fileName(target), fileName(placement.target)});
        }
    }
    placement.placed = result.commitTo(placement.target);
    if (!placement.placed) {
        // Nothing took its place: what was there goes back where it was.
        if (trashed)
            QFile::rename(*trashed, target);
        placement.note.reset();
        placement.reason = failure::cannotReplaceTarget();
    }
    return placement;
}

} // namespace ziduravev
