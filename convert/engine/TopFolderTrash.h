#pragma once

// The desktop trashes a file from another disk than the home folder's (a USB stick, a shared
// tmpfs) into a trash in that disk's top folder: "$top/.Trash/$uid" or "$top/.Trash-$uid". There
// another user may have made that folder first, or may rename it and put their own in its place,
// and then delete what it holds. Qt 6.4 uses whatever folder it finds.

#include <QString>
#include <optional>

namespace ziduravev {

// The trash folder a file at `path` is to go to, where it is this user's alone: on the home
// folder's disk the home trash; elsewhere "$top/.Trash/$uid" where "$top/.Trash" is sticky and no
// link, or else "$top/.Trash-$uid"; either a folder of this user's that nobody else may enter,
// in a folder where nobody else can rename it (made here when missing, as the desktop would).
// Nothing where the desktop's trash for it would not be this user's alone. On Windows the Recycle
// Bin, which has no one folder: an empty path.
std::optional<QString> trashFolderFor(const QString& path);

} // namespace ziduravev
