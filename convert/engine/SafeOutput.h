#pragma once

// Writing the converter's result without ever losing a file: the converter writes into a private
// folder beside the target, and the result replaces the target only once the conversion has
// succeeded. The source is never a target.

#include <QString>
#include <functional>
#include <memory>

namespace ziduravev {

class MarkedFolder;

// The wanted target, or "name (1).ext", "name (2).ext", ... when the wanted target is the source
// itself (the same file, also under another letter case on a case-insensitive file system).
QString targetBeside(const QString& source, const QString& wantedTarget);
// The wanted target, or the first "name (N).ext" beside it that does not exist and is not taken.
QString firstFreeTarget(const QString& wantedTarget,
                        const std::function<bool(const QString&)>& isTaken);

class TemporaryOutput final {
public:
    // Makes a new private folder beside the target; the converter creates the file in it under
    // the target's own name, so the container is chosen the same way. (Creating the file
    // ourselves and letting the converter truncate it would make ext4 flush it on close, which
    // doubles the time a large conversion takes.)
    explicit TemporaryOutput(const QString& target);
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;
    // Removes the folder and the file in it, unless the file was committed.
    ~TemporaryOutput();

    bool isReserved() const { return reserved_; }
    // The temporary file's path through the folder's handle (see MarkedFolder::reachablePath):
    // another user who renames the folder and puts one of theirs in its place redirects nothing.
    QString path() const;
    // The descriptor the converter must inherit for path() to lead to the folder; -1 when none.
    int inheritedDescriptor() const;
    qint64 size() const;
    // Atomically replaces the target, a name in the temporary's own parent folder, with the
    // temporary file.
    bool commitTo(const QString& target);

private:
    std::unique_ptr<MarkedFolder> folder_;
    QString parent_;
    QString fileName_;
    QString path_;
    bool reserved_ = false;
};

// The same file, or, where one does not exist, the same place by name.
bool isSameFile(const QString& a, const QString& b);

} // namespace ziduravev
