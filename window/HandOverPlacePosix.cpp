#include "HandOverPlace.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace ziduravev {
namespace {

// One window a display: files meant for a window on one display never land on another. The
// display's name as a file name's part ("wayland-0", ":1" becomes "_1").
QString socketName() {
    auto display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    QString safe;
    for (auto c : display.left(64))
        safe += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
    return safe.isEmpty() ? QStringLiteral("ziduravev-window")
                          : QStringLiteral("ziduravev-window-") + safe;
}

} // namespace

bool isPrivateFolder(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

QString handOverSocketPath() {
    auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir(runtime).filePath(socketName());
    // Made here, or found: either way it must be ours and closed to others. One planted by
    // someone else is not used (nor removed: it is theirs).
    auto folder = QDir(QDir::tempPath())
                      .filePath(QStringLiteral("ziduravev-") + QString::number(::geteuid()));
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return isPrivateFolder(folder) ? QDir(folder).filePath(socketName()) : QString();
}

} // namespace ziduravev
