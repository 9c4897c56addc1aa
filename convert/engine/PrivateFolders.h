#pragma once

// The private folders the converter writes into, beside its target:
// ".<stem>.ziduravev-<owner's process id>-<owner's start token>-<random>". The owner in the name
// lets a later run remove what a killed run left behind, and never what a running one uses.

#include "ProcessOwner.h"

#include <QString>
#include <optional>

namespace ziduravev {

QString privateFolderName(const QString& stem, const ProcessOwner& owner, const QString& random);
// The owner named by a private folder's name; none for any other name.
std::optional<ProcessOwner> ownerOfPrivateFolder(const QString& name);

// Removes the private folders in `directory` whose owner no longer runs; returns how many.
int removeAbandonedPrivateFolders(const QString& directory);

} // namespace ziduravev
