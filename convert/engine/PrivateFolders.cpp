/*
 * Names the private conversion folders and sweeps abandoned ones. Names are listed by a pattern
 * and filtered by isPrivateFolderName(). Each survivor counts as removed only if
 * MarkedFolder::takeAbandoned() claims it and remove() succeeds.
 */
#include "PrivateFolders.h"

#include "MarkedFolder.h"

#include <QDir>
#include <QStringList>

namespace ziduravev {
namespace {

const QString kInfix = QStringLiteral(".ziduravev-");

} // namespace

QString privateFolderName(const QString& stem, const QString& random) {
    return QLatin1Char('.') + stem + kInfix + random;
}

bool isPrivateFolderName(const QString& name) {
    auto infix = name.lastIndexOf(kInfix);
    // Example: ".clip.ziduravev-x7" passes. ".ziduravev-x7" fails because the infix starts at 0
    // with no stem, and ".clip.ziduravev-" fails because its random part is empty.
    return name.startsWith(QLatin1Char('.')) && infix >= 1 && infix + kInfix.size() < name.size();
}

int removeAbandonedPrivateFolders(const QString& directory) {
    auto parent = directory.isEmpty() ? QStringLiteral(".") : directory;
    // Links are listed too: whether a name is a folder is decided without following it.
    auto names = QDir(parent).entryList({QLatin1Char('*') + kInfix + QLatin1Char('*')},
                                        QDir::AllEntries | QDir::Hidden | QDir::System |
                                            QDir::NoDotAndDotDot);
    int removed = 0;
    for (const auto& name : names) {
        if (!isPrivateFolderName(name))
            continue;
        // A folder that cannot be claimed or emptied is skipped and not counted.
        auto folder = MarkedFolder::takeAbandoned(parent, name);
        if (folder && folder->remove())
            ++removed;
    }
    return removed;
}

} // namespace ziduravev
