#include "HandOverPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ziduravev {

bool isPrivateFolder(const QString& path) {
#ifdef _WIN32
    return QFileInfo(path).isDir();
#else
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
#endif
}

QString handOverSocketPath() {
#ifdef _WIN32
    // A named pipe, made by QLocalServer for this user alone.
    return QStringLiteral("ziduravev-window-") + qEnvironmentVariable("USERNAME");
#else
    auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir(runtime).filePath(QStringLiteral("ziduravev-window"));
    // Made here, or found: either way it must be ours and closed to others. One planted by
    // someone else is not used (nor removed: it is theirs).
    auto folder = QDir(QDir::tempPath())
                      .filePath(QStringLiteral("ziduravev-") + QString::number(::geteuid()));
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return isPrivateFolder(folder) ? QDir(folder).filePath(QStringLiteral("window")) : QString();
#endif
}

} // namespace ziduravev
