#include "OpenedSource.h"

#include <QDir>
#include <QFile>
#include <windows.h>

namespace ziduravev {

struct OpenedSource::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};

// Shared for reading alone: the converter may read it, nobody may rename, delete or write it.
OpenedSource::OpenedSource(const QString& path) : path_(path), handle_(std::make_unique<Handle>()) {
    handle_->file =
        CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_->file != INVALID_HANDLE_VALUE)
        permissions_ = QFile(path).permissions();
}

OpenedSource::~OpenedSource() = default;

QString OpenedSource::converterPath() const {
    return path_;
}

int OpenedSource::descriptor() const {
    return -1;
}

bool OpenedSource::isUnchangedAtItsName() const {
    return handle_->file != INVALID_HANDLE_VALUE; // nobody could rename or write it meanwhile
}

} // namespace ziduravev
