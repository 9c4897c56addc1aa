#include "TopFolderTrash.h"

namespace ziduravev {

std::optional<QString> trashFolderFor(const QString&) {
    return QString(); // the Recycle Bin, which keeps each user's files apart by the user's SID
}

} // namespace ziduravev
