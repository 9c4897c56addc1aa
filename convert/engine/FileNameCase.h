#pragma once

// Windows takes names that differ only in letter case for one file; other systems tell them
// apart.

#include <QString>

namespace ziduravev {

#ifdef _WIN32
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// The path in the one form every spelling of it that names the same file shares.
inline QString comparableName(const QString& path) {
    return kFileNameCase == Qt::CaseInsensitive ? path.toCaseFolded() : path;
}

} // namespace ziduravev
