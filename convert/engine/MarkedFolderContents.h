#pragma once

// What a marked folder holds, alike on every system: the marker, and the conversion's one file.

#include <QByteArray>
#include <QString>

namespace ziduravev {

// The text written into the marker: a file of another program's never holds exactly this.
QByteArray folderMarkerText();

// Whether a name is one a conversion writes into its folder besides the marker: its result.
bool isConversionFileName(const QString& name);

} // namespace ziduravev
