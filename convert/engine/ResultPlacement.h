#pragma once

// A finished result takes the target's place without destroying what the user had there: an
// existing file goes to the desktop's trash first (an identical one, such as this program's own
// earlier result of the same source, simply stays); where no trash takes it, the result gets the
// next free numbered name. A read-only target is left alone.

#include "Message.h"
#include "SafeOutput.h"

#include <QString>
#include <optional>

namespace ziduravev {

class OpenedSource;

struct Placement {
    bool placed = false;
    QString target;                // where the result now is
    std::optional<Message> note;   // what became of the file that was there
    std::optional<QString> reason; // why it could not be placed (short)
    const char* reasonCode = "";
};

// The result gets the permissions of the file `opened` (what the converter actually read).
Placement placeResult(TemporaryOutput& result, const OpenedSource& opened, const QString& source,
                      const QString& target);

// Moves the file to the desktop's trash (the Recycle Bin on Windows). Where it now is, or
// nothing when no trash took it: then it is where it was.
std::optional<QString> moveToTrash(const QString& path);

// Whether two files hold the same bytes.
bool sameContents(const QString& a, const QString& b);

} // namespace ziduravev
