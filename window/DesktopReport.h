#pragma once

#include <QString>

namespace ziduravev {

// A batch as the desktop shows it, beside the window's own rows: its progress on the task bar's
// entry for the program, and one notification when it ends. On Linux through the session bus
// (the launcher-entry signal docks and task bars read, and the notification service); without a
// session bus or such a service nothing is shown and nothing waits.
class DesktopReport final {
public:
    // share from 0 to 1; a negative share takes the progress off the task bar.
    void showProgress(double share);
    void clearProgress() { showProgress(-1); }
    void notify(const QString& summary, const QString& body);
};

// The desktop entry the launcher entry and notifications name.
inline constexpr const char* kApplicationUri =
    "application://io.github.ziduravev.Ziduravev.desktop";

} // namespace ziduravev
