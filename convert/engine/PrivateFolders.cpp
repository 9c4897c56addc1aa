#include "PrivateFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ziduravev {
namespace {

const QString kMarker = QStringLiteral(".ziduravev-");

bool isAlphanumeric(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

} // namespace

QString privateFolderName(const QString& stem, const ProcessOwner& owner, const QString& random) {
    return QLatin1Char('.') + stem + kMarker + QString::number(owner.processId) + QLatin1Char('-') +
           owner.startToken + QLatin1Char('-') + random;
}

std::optional<ProcessOwner> ownerOfPrivateFolder(const QString& name) {
    auto marker = name.lastIndexOf(kMarker);
    if (!name.startsWith(QLatin1Char('.')) || marker < 1)
        return std::nullopt;
    auto parts = name.mid(marker + kMarker.size()).split(QLatin1Char('-'));
    if (parts.size() != 3 || !isAlphanumeric(parts[1]) || !isAlphanumeric(parts[2]))
        return std::nullopt;
    bool ok = false;
    auto processId = parts[0].toLongLong(&ok);
    if (!ok || processId <= 0 || parts[0] != QString::number(processId))
        return std::nullopt;
    return ProcessOwner{processId, parts[1]};
}

int removeAbandonedPrivateFolders(const QString& directory) {
    QDir folder(directory.isEmpty() ? QStringLiteral(".") : directory);
    auto candidates = folder.entryInfoList({QLatin1Char('*') + kMarker + QLatin1Char('*')},
                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const auto& candidate : candidates) {
        if (candidate.isSymLink())
            continue; // never ours: we only make real folders
        auto owner = ownerOfPrivateFolder(candidate.fileName());
        if (owner && !owner->isRunning() && QDir(candidate.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace ziduravev
