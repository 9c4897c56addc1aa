#pragma once

// The private folders the converter writes into, beside its target:
// ".<stem>.ziduravev-<random>", each marked and locked while in use (see MarkedFolder).

#include <QString>

namespace ziduravev {

QString privateFolderName(const QString& stem, const QString& random);
// Whether a name is one privateFolderName() gives: only a first filter, the marker decides.
bool isPrivateFolderName(const QString& name);

// Removes the private folders in `directory` that a run left behind: folders of this user,
// marked by this program, holding only what a conversion writes, whose lock no run holds.
// Returns how many.
int removeAbandonedPrivateFolders(const QString& directory);

} // namespace ziduravev
