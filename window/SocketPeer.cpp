#include "SocketPeer.h"

#if defined(_WIN32)
#include <memory>
#include <vector>
#include <windows.h>
#elif defined(__linux__)
#include <sys/socket.h>
#include <unistd.h>
#elif !defined(_WIN32)
#include <sys/types.h>
#include <unistd.h>
#endif

namespace ziduravev {

#ifdef _WIN32
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// The user a process runs as, as a SID's bytes; empty when it cannot be told.
std::vector<unsigned char> userOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    UniqueHandle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> information(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, information.data(), size, &size))
        return {};
    auto* sid = reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid;
    auto* bytes = static_cast<unsigned char*>(sid);
    return {bytes, bytes + GetLengthSid(sid)};
}

} // namespace
#endif

bool peerIsThisUser(qintptr socketDescriptor) {
#if defined(_WIN32)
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
