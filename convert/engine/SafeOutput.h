#pragma once

// Writing the converter's result without ever losing a file: the converter writes a temporary
// file beside the target, which replaces the target only once the conversion has succeeded. The
// source is never a target.

#include <QString>
#include <QTemporaryFile>
#include <memory>

namespace ziduravev {

// The wanted target, or "name (1).ext", "name (2).ext", ... when the wanted target is the source
// itself (the same file, also under another letter case on a case-insensitive file system).
QString targetBeside(const QString& source, const QString& wantedTarget);

class TemporaryOutput final {
public:
    // Reserves a new, empty file in the target's folder whose name ends like the target's.
    explicit TemporaryOutput(const QString& target);
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;
    // Removes the temporary file unless it was committed.
    ~TemporaryOutput();

    bool isReserved() const { return reserved_; }
    QString path() const;
    qint64 size() const;
    // Atomically replaces the target with the temporary file.
    bool commitTo(const QString& target);

private:
    std::unique_ptr<QTemporaryFile> file_;
    bool reserved_ = false;
};

bool isSameFile(const QString& a, const QString& b);

} // namespace ziduravev
