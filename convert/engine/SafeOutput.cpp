#include "SafeOutput.h"

#include "Text.h"
#include "Utf8Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>

namespace ziduravev {
namespace {

// Leaves room for the temporary name's own parts within a file name's 255 bytes.
constexpr int kLongestTemporaryStem = 200;

std::filesystem::path fsPath(const QString& path) {
    return pathFromUtf8(path.toStdString());
}

QString shortenedStem(const QString& stem) {
    auto utf8 = stem.toStdString();
    if (textLength(utf8) <= kLongestTemporaryStem)
        return stem;
    int cut = kLongestTemporaryStem;
    while (cut > 0 && !isCharacterStart(static_cast<unsigned char>(utf8[cut])))
        --cut;
    return QString::fromStdString(leftBytes(utf8, cut));
}

} // namespace

bool isSameFile(const QString& a, const QString& b) {
    std::error_code error;
    bool same = std::filesystem::equivalent(fsPath(a), fsPath(b), error);
    if (error) {
        // One of them does not exist; on Windows names differ only by case for the same file.
#ifdef _WIN32
        return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(),
                                                       Qt::CaseInsensitive) == 0;
#else
        return false;
#endif
    }
    return same;
}

QString targetBeside(const QString& source, const QString& wantedTarget) {
    if (!isSameFile(source, wantedTarget))
        return wantedTarget;
    QFileInfo wanted(wantedTarget);
    auto stem = wanted.completeBaseName();
    auto suffix = wanted.suffix();
    auto folder = wantedTarget.left(wantedTarget.size() - wanted.fileName().size());
    for (int number = 1;; ++number) {
        // Concatenated, not arg()-chained: a name may itself hold "%1".
        auto candidate = folder + stem + QStringLiteral(" (") + QString::number(number) +
                         QStringLiteral(").") + suffix;
        if (!QFileInfo::exists(candidate) && !isSameFile(source, candidate))
            return candidate;
    }
}

TemporaryOutput::TemporaryOutput(const QString& target) {
    QFileInfo info(target);
    auto parent = target.left(target.size() - info.fileName().size());
    QDir parentDirectory(parent.isEmpty() ? QStringLiteral(".") : parent);
    auto stem = shortenedStem(info.completeBaseName());
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && !reserved_; ++attempt) {
        auto name = QLatin1Char('.') + stem + QStringLiteral(".ziduravev-") +
                    QString::number(QRandomGenerator::global()->generate(), 36);
        // mkdir either makes a new folder or fails: no other run can share it.
        if (parentDirectory.mkdir(name)) {
            folder_ = parent + name;
            path_ = folder_ + QLatin1Char('/') + info.fileName();
            reserved_ = true;
        } else if (!parentDirectory.exists(name)) {
            return; // the folder refuses new entries; another name will not help
        }
    }
}

TemporaryOutput::~TemporaryOutput() {
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively(); // our own folder: only what the converter left
}

QString TemporaryOutput::path() const {
    return path_;
}

qint64 TemporaryOutput::size() const {
    return reserved_ ? QFileInfo(path_).size() : 0;
}

bool TemporaryOutput::commitTo(const QString& target) {
    if (!reserved_)
        return false;
    std::error_code error;
    // rename() replaces an existing target in one step (MoveFileEx with replace on Windows).
    std::filesystem::rename(fsPath(path_), fsPath(target), error);
    return !error;
}

} // namespace ziduravev
