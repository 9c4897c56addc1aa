#pragma once

// File names are bytes. Qt reads them as UTF-8, and a name that is not valid UTF-8 would come
// back as another name (every bad byte U+FFFD), which may be another file. Here each byte that is
// not part of valid UTF-8 is carried as a lone surrogate U+DC80..U+DCFF instead: the bytes are
// kept, and such a name can be told and refused, never confused with another.

#include <QByteArray>
#include <QString>

namespace ziduravev {

QString pathFromNative(QByteArrayView bytes);
// The bytes pathFromNative() took, for any text it gave.
QByteArray nativeFromPath(const QString& path);
// Whether the unit at `at` carries a byte of the name that is not UTF-8 (and is not the second
// half of a character such as U+1F4F7, which ends in the same range).
bool isCarriedByteAt(const QString& path, qsizetype at);
// Whether Qt's own calls reach exactly this file: the name holds no carried byte.
bool isCarriedExactly(const QString& path);
// The path made absolute and clean by text alone, in the platform's separators: QFileInfo would
// take a relative name through the file system's encoding and lose a carried byte.
QString absoluteNativePath(const QString& path);

} // namespace ziduravev
