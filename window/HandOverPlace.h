#pragma once

#include <QString>

namespace ziduravev {

// Where the window's hand-over socket lives: in the user's runtime folder when there is one
// (XDG_RUNTIME_DIR, 0700), else in a folder of the user's own in the temporary folder, made
// 0700 and checked. Empty when neither is private: then there is no hand-over at all.
QString handOverSocketPath();

// Whether the folder is a real folder (not a link) of this user that nobody else may enter.
bool isPrivateFolder(const QString& path);

} // namespace ziduravev
