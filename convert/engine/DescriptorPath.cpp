/*
 * Gives a /proc/self/fd path for an open descriptor, and the fallback on Windows, for a negative
 * descriptor, or when the check fails.
 */
#include "DescriptorPath.h"

#include <QFile>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ziduravev {

QString pathThroughDescriptor([[maybe_unused]] int descriptor, const QString& fallback) {
#ifdef _WIN32
    return fallback;
#else
    if (descriptor < 0)
        return fallback;
    auto through = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    struct stat opened {};
    struct stat reached {};
    // The path is used only when stat through it reaches the descriptor's own file, with the same
    // device and inode.
    bool same = ::fstat(descriptor, &opened) == 0 &&
                ::stat(QFile::encodeName(through).constData(), &reached) == 0 &&
                opened.st_dev == reached.st_dev && opened.st_ino == reached.st_ino;
    return same ? through : fallback;
#endif
}

} // namespace ziduravev
