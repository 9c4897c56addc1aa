#pragma once

// A finished result takes the target's place without destroying what the user had there: an
// existing file goes to the desktop's trash first (an identical one, such as this program's own
// earlier result of the same source, simply stays); where no trash takes it, the result gets the
// next free numbered name. A read-only target is left alone.

#include "FailureReasons.h"
#include "Message.h"
#include "SafeOutput.h"

#include <QString>
#include <optional>

namespace ziduravev {

class OpenedSource;

struct Placement {
    bool placed = false;
    QString target;                       // where the result now is
    std::optional<Message> note;          // what became of the file that was there
    std::optional<FailureReason> failure; // why it could not be placed
};

// The result gets the permissions of the file `opened` (what the converter actually read).
Placement placeResult(TemporaryOutput& result, const OpenedSource& opened, const QString& source,
                      const QString& target);

// What became of a file sent to the trash.
struct Trashing {
    enum class Fate {
        Trashed,   // it is in the trash
        Left,      // no trash took it: it is where it was
        Misplaced, // it left its name, went into no trash, and could not be taken back
    };
    Fate fate = Fate::Left;
    QString path; // where the file now is
};

// Moves the file to the desktop's trash (the Recycle Bin on Windows).
Trashing moveToTrash(const QString& path);

// What a row says became of its source, sent to the trash after the conversion.
Message sourceTrashingNote(const Trashing& trashing);

// Whether two files hold the same bytes.
bool sameContents(const QString& a, const QString& b);

} // namespace ziduravev
