#include "SafeOutput.h"

#include "FileNameCase.h"
#include "MarkedFolder.h"
#include "PrivateFolders.h"
#include "Text.h"
#include "Utf8Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>

namespace ziduravev {
namespace {

// Leaves room for the private folder name's own parts within a file name's 255 bytes.
constexpr int kLongestTemporaryStem = 180;

std::filesystem::path fsPath(const QString& path) {
    return pathFromUtf8(path.toStdString());
}

QString shortenedStem(const QString& stem) {
    return QString::fromStdString(leftWholeCharacters(stem.toStdString(), kLongestTemporaryStem));
}

QString absoluteClean(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool isSameFile(const QString& a, const QString& b) {
    std::error_code error;
    bool same = std::filesystem::equivalent(fsPath(a), fsPath(b), error);
    if (!error)
        return same;
    // One of them does not exist (yet): the same place by name is the same file.
    return absoluteClean(a).compare(absoluteClean(b), kFileNameCase) == 0;
}

QString firstFreeTarget(const QString& wantedTarget,
                        const std::function<bool(const QString&)>& isTaken) {
    if (!isTaken(wantedTarget))
        return wantedTarget;
    QFileInfo wanted(wantedTarget);
    auto stem = wanted.completeBaseName();
    auto suffix = wanted.suffix();
    auto folder = wantedTarget.left(wantedTarget.size() - wanted.fileName().size());
    for (int number = 1;; ++number) {
        // Concatenated, not arg()-chained: a name may itself hold "%1".
        auto candidate = folder + stem + QStringLiteral(" (") + QString::number(number) +
                         QStringLiteral(").") + suffix;
        if (!QFileInfo::exists(candidate) && !isTaken(candidate))
            return candidate;
    }
}

QString targetBeside(const QString& source, const QString& wantedTarget) {
    return firstFreeTarget(wantedTarget,
                           [&](const QString& candidate) { return isSameFile(source, candidate); });
}

TemporaryOutput::TemporaryOutput(const QString& target) {
    QFileInfo info(target);
    auto parent = target.left(target.size() - info.fileName().size());
    auto stem = shortenedStem(info.completeBaseName());
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && !reserved_; ++attempt) {
        auto name =
            privateFolderName(stem, QString::number(QRandomGenerator::global()->generate(), 36));
        // A new folder or none: no other run can share it.
        auto made = MarkedFolder::Made::Refused;
        folder_ = MarkedFolder::make(parent, name, made);
        if (folder_) {
            parent_ = parent;
            fileName_ = info.fileName();
            path_ = folder_->reachablePath() + QLatin1Char('/') + fileName_;
            reserved_ = true;
        } else if (made == MarkedFolder::Made::Refused) {
            return; // the folder refuses new entries; another name will not help
        }
    }
}

TemporaryOutput::~TemporaryOutput() {
    if (folder_)
        folder_->remove();
}

QString TemporaryOutput::path() const {
    return path_;
}

int TemporaryOutput::inheritedDescriptor() const {
    return folder_ ? folder_->descriptor() : -1;
}

qint64 TemporaryOutput::size() const {
    return reserved_ ? QFileInfo(path_).size() : 0;
}

bool TemporaryOutput::commitTo(const QString& target) {
    QFileInfo wanted(target);
    if (!reserved_ || target.left(target.size() - wanted.fileName().size()) != parent_)
        return false;
    // Between the handles held: replaces an existing target in one step.
    return folder_->moveOut(fileName_, wanted.fileName());
}

} // namespace ziduravev
