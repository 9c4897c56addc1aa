#include "ResultPlacement.h"

#include "ConversionOutcome.h"
#include "OpenedSource.h"
#include "TopFolderTrash.h"
#include "TranslatedMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ziduravev {
namespace {

Message fileName(const QString& path) {
    return verbatim(QFileInfo(path).fileName().toStdString());
}

Message nativePath(const QString& path) {
    return verbatim(QDir::toNativeSeparators(path).toStdString());
}

// The earlier file at the target left its name and did not come back: no result takes the name,
// and the row says where that file now is.
Placement earlierFileElsewhere(const QString& target, const QString& where) {
    Placement placement;
    placement.target = target;
    auto said = message(
        ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "原有的 %1 没能放回原处，现在在 %2"),
        {fileName(target), nativePath(where)});
    placement.failure = FailureReason{said, said, "earlierFileElsewhere"};
    return placement;
}

// Whether the place Qt says a file was moved to is in the trash it was meant for.
bool isInTrash(const QString& where, [[maybe_unused]] const QString& trash) {
    QFileInfo place(where);
    if (!place.isAbsolute())
        return false;
#ifdef _WIN32
    return true; // the Recycle Bin names the folder (the user's SID) and the file itself
#else
    return QDir::cleanPath(place.absolutePath()) ==
           QDir::cleanPath(trash + QStringLiteral("/files"));
#endif
}

bool isMine(const QFileInfo& file) {
#ifdef _WIN32
    Q_UNUSED(file);
    return true; // the Windows owner is a SID, and another user's file in one's folder is rare
#else
    return file.ownerId() == ::geteuid();
#endif
}

} // namespace

// Qt 6.4 cannot make the trash folder when the user's data folder does not exist yet, and then
// "moves to the trash" into a folder named "files" under the working directory; and it takes a
// top folder's trash that another user made. Only a trash of this user's alone is used, the data
// folder is made first, and a file that went anywhere but into that trash is taken back, or,
// where it cannot be, said to be where it is.
Trashing moveToTrash(const QString& path) {
    auto trash = trashFolderFor(path);
    if (!trash)
        return {Trashing::Fate::Left, path};
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return {Trashing::Fate::Left, path};
    if (isInTrash(inTrash, *trash))
        return {Trashing::Fate::Trashed, inTrash};
    // Qt names a place outside the trash relative to the working folder.
    auto elsewhere = QFileInfo(inTrash).absoluteFilePath();
    if (QFile::rename(elsewhere, path))
        return {Trashing::Fate::Left, path};
    return {Trashing::Fate::Misplaced, elsewhere};
}

Message sourceTrashingNote(const Trashing& trashing) {
    switch (trashing.fate) {
    case Trashing::Fate::Trashed:
        return message(
            ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes", "源文件已移到回收站"));
    case Trashing::Fate::Left:
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                "源文件保留未动：没有回收站可以接收它"));
    case Trashing::Fate::Misplaced:
        break;
    }
    return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                            "源文件没能移到回收站，也没能放回原处：它现在在 %1"),
                   {nativePath(trashing.path)});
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

Placement placeResult(TemporaryOutput& result, const OpenedSource& opened, const QString& source,
                      const QString& target) {
    Placement placement;
    placement.target = target;
    // A private source gives a private result; the owner may always replace it later.
    auto permissions = opened.permissions().value_or(QFile(source).permissions()) |
                       QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile(result.path()).setPermissions(permissions);

    QFileInfo existing(target);
    std::optional<QString> trashed; // where the file that was at the target went
    if (existing.isDir() && !existing.isSymLink()) {
        placement.failure = cannotReplaceTarget(); // a folder is never ours to move
        return placement;
    }
    if (existing.exists() || existing.isSymLink()) {
        // Read-only by its own bits too: an administrator may write anything, yet a file
        // marked read-only is not to be replaced.
        bool readOnly =
            !existing.isWritable() || !(existing.permissions() & QFileDevice::WriteOwner);
        if (existing.isFile() && readOnly) {
            placement.failure = targetReadOnly();
            return placement;
        }
        if (existing.isFile() && !existing.isSymLink() && isMine(existing) &&
            sameContents(result.path(), target) && QFile::setPermissions(target, permissions)) {
            // The same file again (this program's own earlier result of the same source): it
            // stays, with the source's permissions as they are now, and the copy goes with the
            // private folder. Replacing it would only make the file system write the whole copy
            // out at once. One of another user's is no result of ours, however alike.
            placement.placed = true;
            return placement;
        }
        auto trashing = moveToTrash(target);
        if (trashing.fate == Trashing::Fate::Misplaced)
            return earlierFileElsewhere(target, trashing.path);
        if (trashing.fate == Trashing::Fate::Trashed) {
            trashed = trashing.path;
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
        if (trashed && !QFile::rename(*trashed, target))
            return earlierFileElsewhere(target, *trashed);
        placement.note.reset();
        placement.failure = cannotReplaceTarget();
    }
    return placement;
}

} // namespace ziduravev
