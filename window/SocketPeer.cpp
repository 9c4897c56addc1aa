#include "SocketPeer.h"

#ifdef __linux__
#include <sys/socket.h>
#include <unistd.h>
#elif !defined(_WIN32)
#include <sys/types.h>
#include <unistd.h>
#endif

namespace ziduravev {

bool peerIsThisUser(qintptr socketDescriptor) {
#if defined(_WIN32)
    Q_UNUSED(socketDescriptor);
    return true;
#elif defined(__linux__)
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return socketDescriptor >= 0 &&
           ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer,
                        &size) == 0 &&
           peer.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return socketDescriptor >= 0 &&
           ::getpeereid(static_cast<int>(socketDescriptor), &user, &group) == 0 &&
           user == ::geteuid();
#endif
}

} // namespace ziduravev
