#pragma once

#include <QtGlobal>

namespace ziduravev {

// Whether the process at the other end of a connected local socket runs as this user (the
// kernel's word for it: SO_PEERCRED; on Windows the pipe's other process and its token).
bool peerIsThisUser(qintptr socketDescriptor);

} // namespace ziduravev
