#include "SocketPeer.h"

#include <memory>
#include <vector>
#include <windows.h>

namespace ziduravev {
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
