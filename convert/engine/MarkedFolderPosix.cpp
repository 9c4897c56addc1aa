/*
 * Implements MarkedFolder on POSIX with descriptors. The parent and the folder are opened once,
 * and each later step (creating the marker, listing, moving out, removing) goes through calls
 * relative to those descriptors that do not follow a final link. make() creates the folder with
 * mode 0700, records its device and inode in a process-wide set, then creates, locks and writes
 * the marker. takeAbandoned() opens an existing folder, refuses one this process has recorded, and
 * succeeds only if it can lock a marker of exactly the expected size and text. The lock lasts as
 * long as the Handles that own the marker's descriptor.
 */
#include "MarkedFolder.h"

#include "DescriptorPath.h"
#include "MarkedFolderContents.h"
#include "UniqueFd.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ziduravev {
namespace {

const QByteArray kMarkerText = folderMarkerText();

struct DirectoryStream final {
    // Reads through a duplicate because closedir() closes the descriptor it was given. The
    // duplicate shares the original's position, hence the rewind in namesIn(). When dup fails,
    // fdopendir gets -1 and stream is null.
    explicit DirectoryStream(int folder) : stream(::fdopendir(::dup(folder))) {}
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    ~DirectoryStream() {
        if (stream)
            ::closedir(stream);
    }
    DIR* stream;
};

// O_NOFOLLOW makes the open fail when the name is a symbolic link, so the folder held is never
// reached through a link.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Compares with the effective user, whose permissions the process acts with.
bool isOwnedByMe(const struct stat& status) {
    return status.st_uid == ::geteuid();
}

// The folders this process holds. On NFS flock() becomes a POSIX lock, which a process never
// conflicts with itself over: without this list one conversion could sweep another's folder.
class FoldersInUse final {
public:
    using Identity = std::pair<dev_t, ino_t>;
    // One set per process, created on first use; the mutex lets conversions on several threads
    // share it.
    static FoldersInUse& get() {
        static FoldersInUse folders;
        return folders;
    }
    void add(Identity folder) {
        std::lock_guard lock(mutex_);
        folders_.insert(folder);
    }
    void remove(Identity folder) {
        std::lock_guard lock(mutex_);
        folders_.erase(folder);
    }
    bool contains(Identity folder) const {
        std::lock_guard lock(mutex_);
        return folders_.count(folder) > 0;
    }

private:
    mutable std::mutex mutex_;
    std::set<Identity> folders_;
};

// Device plus inode identify a file whatever its path, so two names for one folder give equal
// identities.
FoldersInUse::Identity identityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

// True only when `name` in `parent`, looked at without following a link, is the very folder held
// open. It is also false when either stat fails.
bool nameLeadsTo(int parent, const QByteArray& name, int folder) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(folder, &opened) == 0 &&
           ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           identityOf(opened) == identityOf(named);
}

// Names in the folder, none when it cannot be read.
std::optional<QList<QByteArray>> namesIn(int folder) {
    DirectoryStream directory(folder);
    if (!directory.stream)
        return std::nullopt;
    ::rewinddir(directory.stream);
    QList<QByteArray> names;
    // errno is cleared first because readdir() returns null both at the end and on an error, and
    // only errno tells the two apart.
    errno = 0;
    while (auto* entry = ::readdir(directory.stream)) {
        QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    // A read error gives no list rather than a partial one, so remove() never decides on an
    // incomplete listing.
    if (errno != 0)
        return std::nullopt;
    return names;
}

} // namespace

// The destructor body runs before the members are destroyed. The folder therefore leaves the
// in-use set just before its descriptors close and the marker's lock is released.
struct MarkedFolder::Handles {
    UniqueFd parent;
    UniqueFd folder;
    UniqueFd marker;
    QByteArray name;
    // Set only by make(), once it has added the folder to FoldersInUse, so the destructor removes
    // just the entry this object added; takeAbandoned() leaves it empty.
    std::optional<FoldersInUse::Identity> inUse;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        if (inUse)
            FoldersInUse::get().remove(*inUse);
    }
};

namespace {

// An empty parent means the current directory. Unlike kOpenFolder, this open follows links, so the
// parent itself may be reached through one.
UniqueFd openFolder(const QString& path) {
    return UniqueFd(::open(QFile::encodeName(path.isEmpty() ? QStringLiteral(".") : path),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

MarkedFolder::MarkedFolder(QString path, std::unique_ptr<Handles> handles)
    : path_(std::move(path)), handles_(std::move(handles)) {}

MarkedFolder::~MarkedFolder() = default;

std::unique_ptr<MarkedFolder> MarkedFolder::make(const QString& parent, const QString& name,
                                                 Made& made) {
    // Refused is the answer for every failure except a name that already exists; only full success
    // turns it to Yes.
    made = Made::Refused;
    auto handles = std::make_unique<Handles>();
    handles->name = QFile::encodeName(name);
    handles->parent = openFolder(parent);
    if (!handles->parent)
        return nullptr;
    // mkdirat fails with EEXIST for any entry at the name, a link included, so an existing name is
    // never reused. Mode 0700, narrowed further by the umask, keeps the folder private.
    if (::mkdirat(handles->parent.get(), handles->name.constData(), 0700) != 0) {
        if (errno == EEXIST)
            made = Made::NameTaken;
        return nullptr;
    }
    auto folder = std::unique_ptr<MarkedFolder>(
        new MarkedFolder(QDir(parent).filePath(name), std::move(handles)));
    auto& h = *folder->handles_;
    // The name is opened again after creation, and a folder not owned by this user is refused.
    // rmdir with AT_REMOVEDIR removes only an empty folder, never a file or a link.
    h.folder = UniqueFd(::openat(h.parent.get(), h.name.constData(), kOpenFolder));
    struct stat status {};
    if (!h.folder || ::fstat(h.folder.get(), &status) != 0 || !isOwnedByMe(status)) {
        ::unlinkat(h.parent.get(), h.name.constData(), AT_REMOVEDIR);
        return nullptr;
    }
    // Recorded before the marker exists, so a sweep in this process skips the folder from the
    // first moment it could find it.
    h.inUse = identityOf(status);
    FoldersInUse::get().add(*h.inUse);
    // Locked before its text is written: a sweep that gets in between finds no text and leaves.
    auto marker = QFile::encodeName(folderMarkerName());
    // O_EXCL together with O_NOFOLLOW fails when anything, a link included, already has the
    // marker's name.
    h.marker = UniqueFd(::openat(h.folder.get(), marker.constData(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // LOCK_NB makes a held lock fail at once instead of waiting. A short write counts as a
    // failure, because takeAbandoned() compares the whole text.
    bool marked = h.marker && ::flock(h.marker.get(), LOCK_EX | LOCK_NB) == 0 &&
                  ::write(h.marker.get(), kMarkerText.constData(),
                          static_cast<size_t>(kMarkerText.size())) == kMarkerText.size();
    // The marker and the folder are removed by name; the folder goes only if nothing else is left
    // in it. The set entry is dropped when the returned-null object's Handles are destroyed.
    if (!marked) {
        ::unlinkat(h.folder.get(), marker.constData(), 0);
        ::unlinkat(h.parent.get(), h.name.constData(), AT_REMOVEDIR);
        return nullptr;
    }
    made = Made::Yes;
    return folder;
}

std::unique_ptr<MarkedFolder> MarkedFolder::takeAbandoned(const QString& parent,
                                                          const QString& name) {
    auto handles = std::make_unique<Handles>();
    handles->name = QFile::encodeName(name);
    handles->parent = openFolder(parent);
    if (!handles->parent)
        return nullptr;
    // O_NOFOLLOW makes the open fail when the name is a link to a folder, so such a name is never
    // swept.
    handles->folder =
        UniqueFd(::openat(handles->parent.get(), handles->name.constData(), kOpenFolder));
    struct stat status {};
    // A folder this process recorded is refused even when its lock could be taken, as it can be on
    // NFS.
    if (!handles->folder || ::fstat(handles->folder.get(), &status) != 0 || !isOwnedByMe(status) ||
        FoldersInUse::get().contains(identityOf(status)))
        return nullptr;
    // O_NONBLOCK keeps the open from hanging if the name leads to a FIFO; the regular-file, owner
    // and exact-size checks follow.
    handles->marker =
        UniqueFd(::openat(handles->folder.get(), QFile::encodeName(folderMarkerName()).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!handles->marker || ::fstat(handles->marker.get(), &status) != 0 ||
        !S_ISREG(status.st_mode) || !isOwnedByMe(status) || status.st_size != kMarkerText.size())
        return nullptr;
    // The exclusive lock taken here is then held by the returned object, so no other run can claim
    // the folder while it is being removed.
    if (::flock(handles->marker.get(), LOCK_EX | LOCK_NB) != 0)
        return nullptr; // a live run holds it
    // The size already equals the text's size, so this reads the whole marker from offset 0, and
    // any difference in its bytes refuses the folder.
    QByteArray text(kMarkerText.size(), '\0');
    if (::pread(handles->marker.get(), text.data(), static_cast<size_t>(text.size()), 0) !=
            text.size() ||
        text != kMarkerText)
        return nullptr;
    return std::unique_ptr<MarkedFolder>(
        new MarkedFolder(QDir(parent).filePath(name), std::move(handles)));
}

QString MarkedFolder::reachablePath() const {
    return pathThroughDescriptor(handles_->folder.get(), path_);
}

int MarkedFolder::descriptor() const {
    return handles_->folder.get();
}

// The name is looked at without following a link and must be a regular file of this user's.
// renameat then works relative to the held descriptors, so renaming a folder above cannot redirect
// the move.
bool MarkedFolder::moveOut(const QString& fileName, const QString& targetName) {
    const auto& h = *handles_;
    auto name = QFile::encodeName(fileName);
    struct stat status {};
    if (!h.folder ||
        ::fstatat(h.folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || !isOwnedByMe(status))
        return false;
    return ::renameat(h.folder.get(), name.constData(), h.parent.get(),
                      QFile::encodeName(targetName).constData()) == 0;
}

bool MarkedFolder::remove() {
    auto& h = *handles_;
    // After a successful remove() the folder descriptor has been reset, so a second call returns
    // false here.
    if (!h.folder)
        return false;
    auto marker = QFile::encodeName(folderMarkerName());
    auto names = namesIn(h.folder.get());
    if (!names)
        return false;
    QList<QByteArray> files;
    for (const auto& name : *names) {
        if (name == marker)
            continue;
        struct stat status {};
        // Example: names {marker, "a.mp4"} pass. With {marker, "a.mp4", "b.mp4"} the second name
        // fails because files is no longer empty. With {marker, "notes.txt"} the name fails, and
        // nothing is deleted.
        if (!isConversionFileName(QFile::decodeName(name)) || !files.isEmpty() ||
            ::fstatat(h.folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || !isOwnedByMe(status))
            return false;
        files.append(name);
    }
    // unlinkat never follows a link: a name swapped meanwhile loses the link, not its target.
    // The folder is removed by name, so only while the name still leads to the folder opened;
    // otherwise it is left whole, to a later sweep.
    if (!nameLeadsTo(h.parent.get(), h.name, h.folder.get()))
        return false;
    // The marker goes last, and only once the rest has gone: a file that stays keeps its folder
    // marked, for a later sweep.
    for (const auto& file : files)
        if (::unlinkat(h.folder.get(), file.constData(), 0) != 0 && errno != ENOENT)
            return false;
    ::unlinkat(h.folder.get(), marker.constData(), 0);
    // This succeeds only if the folder is now empty and the name still names a folder. The
    // descriptor is closed either way.
    bool removed = ::unlinkat(h.parent.get(), h.name.constData(), AT_REMOVEDIR) == 0;
    h.folder = UniqueFd();
    return removed;
}

} // namespace ziduravev
