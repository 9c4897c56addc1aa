#include "TopFolderTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace ziduravev {
namespace {

bool lookAt(const QString& path, struct stat& status) {
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Only this user can rename entries in it: its own or the administrator's, and writable by
// nobody else, or sticky.
bool nobodyElseRenamesIn(const struct stat& folder) {
    bool ownerIsSafe = folder.st_uid == ::geteuid() || folder.st_uid == 0;
    return S_ISDIR(folder.st_mode) && ownerIsSafe &&
           ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (folder.st_mode & S_ISVTX) != 0);
}

// The folder exists (made now if it was missing), is no link, is this user's, and nobody else
// may enter it.
bool isPrivateTrash(const QString& path) {
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    struct stat status {};
    return lookAt(path, status) && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

std::optional<QString> trashFolderFor(const QString& path) {
    QStorageInfo disk(QFileInfo(path).absolutePath());
    if (!disk.isValid() || disk == QStorageInfo(QDir::home()))
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Trash");
    QDir top(disk.rootPath());
    auto user = QString::number(::getuid());
    struct stat status {};
    // Where ".Trash" is the administrator's shared one, the desktop uses it and nothing else.
    auto shared = top.filePath(QStringLiteral(".Trash"));
    if (lookAt(shared, status) && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX)) {
        auto mine = shared + QLatin1Char('/') + user;
        return isPrivateTrash(mine) ? std::optional(mine) : std::nullopt;
    }
    auto mine = top.filePath(QStringLiteral(".Trash-") + user);
    if (lookAt(top.path(), status) && nobodyElseRenamesIn(status) && isPrivateTrash(mine))
        return mine;
    return std::nullopt;
}

} // namespace ziduravev
