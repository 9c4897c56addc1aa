/*
 * Implements MarkedFolder on Windows with paths and handles instead of descriptors. The marker is
 * created and held open with no sharing, which plays the part of the POSIX lock: while one object
 * holds it, any other open of the marker fails. make() creates the folder, opens it with sharing
 * that excludes deletion, and writes the marker. takeAbandoned() succeeds only when it can open
 * the marker exclusively and read exactly the expected text. remove() deletes the result file by
 * path, marks the held marker for deletion, closes both handles and then removes the folder.
 */
#include "MarkedFolder.h"

#include "MarkedFolderContents.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <utility>
#include <windows.h>

namespace ziduravev {
namespace {

const QByteArray kMarkerText = folderMarkerText();

// Hidden and system entries are listed too, so none escapes the check that the folder holds only
// the marker and one result.
constexpr auto kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Separators are made native before the text is converted to UTF-16 for the wide Windows calls.
std::wstring wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

struct MarkedFolder::Handles {
    HANDLE marker = INVALID_HANDLE_VALUE;
    HANDLE folder = INVALID_HANDLE_VALUE; // shared for all but deleting: nobody renames it
    // Closed before RemoveDirectoryW in remove(): while this handle, opened without delete
    // sharing, is open, the folder cannot be removed.
    void closeFolder() {
        if (folder != INVALID_HANDLE_VALUE)
            CloseHandle(std::exchange(folder, INVALID_HANDLE_VALUE));
    }
    ~Handles() {
        if (marker != INVALID_HANDLE_VALUE)
            CloseHandle(marker);
        closeFolder();
    }
};

MarkedFolder::MarkedFolder(QString path, std::unique_ptr<Handles> handles)
    : path_(std::move(path)), handles_(std::move(handles)) {}

MarkedFolder::~MarkedFolder() = default;

// Windows holds the marker open without sharing: no other run can open it while this one lives.
std::unique_ptr<MarkedFolder> MarkedFolder::make(const QString& parent, const QString& name,
                                                 Made& made) {
    made = Made::Refused;
    // An empty parent means the current directory.
    auto path = QDir(parent.isEmpty() ? QStringLiteral(".") : parent).filePath(name);
    // CreateDirectoryW fails with ERROR_ALREADY_EXISTS for any existing entry, so make() never
    // takes over an existing folder.
    if (!CreateDirectoryW(wide(path).c_str(), nullptr)) {
        if (GetLastError() == ERROR_ALREADY_EXISTS)
            made = Made::NameTaken;
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory. FILE_FLAG_OPEN_REPARSE_POINT opens
    // a reparse point itself rather than its target.
    handles->folder = CreateFileW(
        wide(path).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    auto markerPath = wide(QDir(path).filePath(folderMarkerName()));
    // Share mode 0 holds the marker exclusively, and CREATE_NEW fails if the name exists. DELETE
    // access lets remove() mark the marker for deletion through this handle later.
    handles->marker = CreateFileW(markerPath.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    DWORD written = 0;
    if (handles->folder == INVALID_HANDLE_VALUE || handles->marker == INVALID_HANDLE_VALUE ||
        !WriteFile(handles->marker, kMarkerText.constData(), static_cast<DWORD>(kMarkerText.size()),
                   &written, nullptr) ||
        written != static_cast<DWORD>(kMarkerText.size())) {
        // The handles are closed first, because the exclusive marker handle and the folder handle
        // would otherwise block the deletes below.
        handles.reset();
        DeleteFileW(markerPath.c_str());
        RemoveDirectoryW(wide(path).c_str());
        return nullptr;
    }
    made = Made::Yes;
    return std::unique_ptr<MarkedFolder>(new MarkedFolder(path, std::move(handles)));
}

std::unique_ptr<MarkedFolder> MarkedFolder::takeAbandoned(const QString& parent,
                                                          const QString& name) {
    auto path = QDir(parent.isEmpty() ? QStringLiteral(".") : parent).filePath(name);
    auto attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return nullptr;
    auto handles = std::make_unique<Handles>();
    // With sharing 0 the open fails while a live run holds the marker. An abandoned marker opens
    // and is then held exclusively by the returned object.
    handles->marker =
        CreateFileW(wide(QDir(path).filePath(folderMarkerName())).c_str(), GENERIC_READ | DELETE, 0,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handles->marker == INVALID_HANDLE_VALUE)
        return nullptr; // a live run holds it open, or there is none
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handles->marker, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return nullptr;
    // One byte more than the text is requested. A 28-byte marker equal to the text passes, while a
    // 29-byte marker starting with that text reads 29 bytes and fails the comparison.
    QByteArray text(kMarkerText.size() + 1, '\0');
    DWORD read = 0;
    if (!ReadFile(handles->marker, text.data(), static_cast<DWORD>(text.size()), &read, nullptr) ||
        text.left(static_cast<int>(read)) != kMarkerText)
        return nullptr;
    return std::unique_ptr<MarkedFolder>(new MarkedFolder(path, std::move(handles)));
}

QString MarkedFolder::reachablePath() const {
    return path_;
}

int MarkedFolder::descriptor() const {
    return -1;
}

// A directory or reparse point at the source name is refused. MOVEFILE_REPLACE_EXISTING replaces a
// file already at the target in the parent.
bool MarkedFolder::moveOut(const QString& fileName, const QString& targetName) {
    auto from = QDir(path_).filePath(fileName);
    auto to = QDir(QFileInfo(path_).path()).filePath(targetName);
    auto attributes = GetFileAttributesW(wide(from).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool MarkedFolder::remove() {
    if (handles_->marker == INVALID_HANDLE_VALUE)
        return false;
    // The same rule as on POSIX applies: besides the marker, at most one entry, a regular result
    // file that is neither a link nor a junction, or nothing is removed.
    auto entries = QDir(path_).entryInfoList(kEverything);
    QStringList files;
    for (const auto& entry : entries) {
        if (entry.fileName() == folderMarkerName())
            continue;
        if (!isConversionFileName(entry.fileName()) || !files.isEmpty() || !entry.isFile() ||
            entry.isSymbolicLink() || entry.isJunction())
            return false;
        files.append(entry.filePath());
    }
    // DeleteFile removes a link itself, never what it leads to. The marker goes last, and only
    // once the rest has gone.
    for (const auto& file : files)
        if (!DeleteFileW(wide(file).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
    // A file another program holds open with leave to delete it keeps its name until that
    // program closes it, though DeleteFile succeeded.
    if (QDir(path_).entryList(kEverything) != QStringList{folderMarkerName()})
        return false;
    // The marker is deleted through the held handle, and the disposition takes effect when that
    // handle is closed just below.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(handles_->marker, FileDispositionInfo, &disposition,
                                    sizeof disposition))
        return false;
    CloseHandle(std::exchange(handles_->marker, INVALID_HANDLE_VALUE));
    // The folder handle is closed before RemoveDirectoryW, which would otherwise fail on it.
    handles_->closeFolder();
    return RemoveDirectoryW(wide(path_).c_str()) != 0;
}

} // namespace ziduravev
