/*
 * Implements OpenedSource on POSIX. The constructor notes whether the name passes through a
 * foreign symbolic link, opens the source once, and keeps the descriptor and its stat only for a
 * regular file. The converter is then pointed at that descriptor. isUnchangedAtItsName() compares
 * the name's current identity and the file's size and modification time with those recorded at the
 * open.
 */
#include "OpenedSource.h"

#include "DescriptorPath.h"
#include "UniqueFd.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ziduravev {
namespace {

bool isForeignLinkAt(const QByteArray& path) {
    struct stat status {};
    // lstat looks at the name itself, so only a link as the final component counts. A link owned
    // by this user or by root is not foreign.
    return ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode) &&
           status.st_uid != ::geteuid() && status.st_uid != 0;
}

QFileDevice::Permissions permissionsOf(mode_t mode) {
    struct Bit {
        mode_t mode;
        QFileDevice::Permissions permissions;
    };
    // Each owner bit sets both the Owner and the User flag.
    static const Bit kBits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IXUSR, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
        {S_IXOTH, QFileDevice::ExeOther},
    };
    QFileDevice::Permissions permissions;
    for (const auto& bit : kBits)
        if (mode & bit.mode)
            permissions |= bit.permissions;
    return permissions;
}

} // namespace

struct OpenedSource::Handle {
    UniqueFd fd;
    struct stat opened {};
};

OpenedSource::OpenedSource(const QString& path) : path_(path), handle_(std::make_unique<Handle>()) {
    auto native = QFile::encodeName(path);
    // Looked at before and after the open: a link swapped in for the moment of the open is seen.
    foreignLink_ = isForeignLinkAt(native);
    handle_->fd =
        UniqueFd(::open(native.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    foreignLink_ = foreignLink_ || isForeignLinkAt(native);
    auto& status = handle_->opened;
    // Anything but a regular file is closed again. This leaves permissions empty and descriptor()
    // at -1, so the converter is given the path itself.
    if (handle_->fd && ::fstat(handle_->fd.get(), &status) == 0 && S_ISREG(status.st_mode))
        permissions_ = permissionsOf(status.st_mode);
    else
        handle_->fd = UniqueFd(); // a folder, a device or a pipe: the converter says what it is
}

OpenedSource::~OpenedSource() = default;

QString OpenedSource::converterPath() const {
    return pathThroughDescriptor(handle_->fd.get(), path_);
}

int OpenedSource::descriptor() const {
    return handle_->fd.get();
}

bool OpenedSource::isUnchangedAtItsName() const {
    const auto& was = handle_->opened;
    struct stat now {};
    struct stat named {};
    // The name is checked with lstat, so a link put in its place fails the identity check. Equal
    // nanosecond modification times catch writes that kept the size.
    return handle_->fd && ::fstat(handle_->fd.get(), &now) == 0 &&
           ::lstat(QFile::encodeName(path_).constData(), &named) == 0 &&
           named.st_dev == was.st_dev && named.st_ino == was.st_ino && now.st_size == was.st_size &&
           now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
}

} // namespace ziduravev
