#include "BatchTargets.h"

#include "FileNameCase.h"
#include "SafeOutput.h"

#include <QDir>
#include <QFileInfo>

namespace ziduravev {
namespace {

// The names one file is known by: its name in its folder with the folder's links resolved, and,
// when it exists, the file it leads to. Comparing these (rather than asking the file system
// about every pair) keeps a batch of thousands of files quick.
QStringList namesOf(const QString& path) {
    QFileInfo info(path);
    auto folder = info.absoluteDir().canonicalPath();
    QStringList names{folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                       : folder + QLatin1Char('/') + info.fileName()};
    if (auto resolved = info.canonicalFilePath(); !resolved.isEmpty())
        names.append(resolved);
    for (auto& name : names)
        name = comparableName(name);
    return names;
}

} // namespace

BatchTargets::BatchTargets(const QStringList& sources) {
    for (const auto& source : sources)
        for (const auto& name : namesOf(source))
            taken_.insert(name);
}

QString BatchTargets::claim(const QString& wantedTarget) {
    auto target = firstFreeTarget(wantedTarget,
                                  [this](const QString& candidate) { return isTaken(candidate); });
    for (const auto& name : namesOf(target))
        taken_.insert(name);
    return target;
}

bool BatchTargets::isTaken(const QString& candidate) const {
    const auto names = namesOf(candidate);
    return std::any_of(names.begin(), names.end(),
                       [this](const QString& name) { return taken_.contains(name); });
}

} // namespace ziduravev
