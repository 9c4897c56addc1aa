#include "SocketPeer.h"

#include "ProcessUser.h"

namespace ziduravev {

bool peerIsThisUser(qintptr socketDescriptor) {
    // A pipe's name is open to every user: the other end's process must run as this user.
    auto pipe = reinterpret_cast<HANDLE>(socketDescriptor);
    ULONG client = 0;
    ULONG server = 0;
    if (!GetNamedPipeClientProcessId(pipe, &client) || !GetNamedPipeServerProcessId(pipe, &server))
        return false;
    bool weListen = client != GetCurrentProcessId();
    auto other = weListen ? client : server;
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, other));
    if (!process) {
        // A sender may write, leave and end before the window gets round to it. The pipe's
        // access list lets this user alone open it, so what an ended sender left is this
        // user's; a listener that is gone has nothing to hear.
        return weListen && GetLastError() == ERROR_INVALID_PARAMETER;
    }
    auto mine = userOf(GetCurrentProcess());
    return !mine.empty() && userOf(process.get()) == mine;
}

} // namespace ziduravev
