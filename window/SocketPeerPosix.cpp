/*
 * Compares the peer's user id, as the kernel reports it, with this process's effective user id:
 * SO_PEERCRED on Linux, getpeereid elsewhere.
 */
#include "SocketPeer.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace ziduravev {

bool peerIsThisUser(qintptr socketDescriptor) {
    // A negative descriptor is no connected socket, so it never counts as this user.
    if (socketDescriptor < 0)
        return false;
#if defined(__linux__)
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer,
                        &size) == 0 &&
           peer.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(static_cast<int>(socketDescriptor), &user, &group) == 0 &&
           user == ::geteuid();
#endif
}

} // namespace ziduravev
