/*
 * Tells a process's user by opening its token and asking for TokenUser, then copies the SID's
 * bytes out before the token buffer goes.
 */
#include "ProcessUser.h"

namespace ziduravev {

std::vector<unsigned char> userOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    UniqueHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> information(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, information.data(), size, &size))
        return {};
    auto* sid = reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid;
    auto* bytes = static_cast<unsigned char*>(sid);
    return {bytes, bytes + ::GetLengthSid(sid)};
}

} // namespace ziduravev
