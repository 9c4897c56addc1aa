#pragma once

// The source as a conversion reads it: opened once, so that the first look, the converter and the
// result's permissions all concern the one file opened, whatever is renamed in its folder
// meanwhile.

#include <QFileDevice>
#include <QString>
#include <memory>
#include <optional>

namespace ziduravev {

class OpenedSource final {
public:
    explicit OpenedSource(const QString& path);
    OpenedSource(const OpenedSource&) = delete;
    OpenedSource& operator=(const OpenedSource&) = delete;
    ~OpenedSource();

    // What the converter is to read: on Linux "/proc/self/fd/N" of the file opened here, which a
    // child started with descriptor() inherited reads alike; elsewhere the path, the file held
    // open so that nobody renames, replaces or writes it meanwhile. The path itself where the
    // file could not be opened: the converter then says why.
    QString converterPath() const;
    // The descriptor a child must inherit for converterPath(); -1 when none.
    int descriptor() const;
    // The name led through a symbolic link that another user (not the administrator) owns: its
    // owner may point it anywhere, at any moment, also at a private file of this user's.
    bool isForeignLink() const { return foreignLink_; }
    // Whether the name still leads to the file opened, as it was when opened (its size and
    // modification time): nobody swapped it for another or wrote to it during the conversion.
    bool isUnchangedAtItsName() const;
    // The permission bits of the file opened; none when it was not opened.
    std::optional<QFileDevice::Permissions> permissions() const { return permissions_; }

    struct Handle;

private:
    QString path_;
    std::unique_ptr<Handle> handle_;
    bool foreignLink_ = false;
    std::optional<QFileDevice::Permissions> permissions_;
};

} // namespace ziduravev
