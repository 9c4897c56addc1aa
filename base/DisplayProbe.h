#pragma once

#include <QString>

namespace ziduravev {

// Whether the display a Unix session names answers: the X server of `x11Display` (":0",
// "unix:1", "host:10.0"; local socket, or TCP for at most a second) or the Wayland compositor's
// socket `waylandDisplay` (a name in `runtimeFolder`, or a path). A stale DISPLAY would
// otherwise leave the window program hanging on a connection, or ending in a core dump.
bool displayReachable(const QString& x11Display, const QString& waylandDisplay,
                      const QString& runtimeFolder);

} // namespace ziduravev
