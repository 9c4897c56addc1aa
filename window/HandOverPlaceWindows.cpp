#include "HandOverPlace.h"

#include "ProcessUser.h"

#include <QDir>
#include <aclapi.h>
#include <memory>
#include <windows.h>

namespace ziduravev {
namespace {

// The system itself and the administrators, who may enter every folder anyway, as root may.
bool isAdministration(PSID sid) {
    return ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// What another may be granted without reaching into the folder: seeing that it is there and
// whose, as anybody may of a folder whose mode is 0700.
constexpr ACCESS_MASK kOutsideLook =
    SYNCHRONIZE | READ_CONTROL | FILE_READ_ATTRIBUTES | FILE_READ_EA;

// Whether the access list lets nobody but `user` (and the administration) list, enter, read,
// write, add to or delete in the folder, or change who may.
bool grantsOnly(const ACL* access, PSID user) {
    if (access == nullptr)
        return false; // no list at all lets everybody in
    for (DWORD index = 0; index < access->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(const_cast<ACL*>(access), index, &entry))
            return false;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue; // only for what is made inside
        if (header->AceType == ACCESS_DENIED_ACE_TYPE)
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            return false; // a grant this check does not read
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        PSID grantee = &allowed->SidStart;
        if ((allowed->Mask & ~kOutsideLook) != 0 && !::EqualSid(grantee, user) &&
            !isAdministration(grantee))
            return false;
    }
    return true;
}

} // namespace

bool isPrivateFolder(const QString& path) {
    // Opened as it is, a link or junction itself rather than where it leads.
    HANDLE opened = ::CreateFileW(
        QDir::toNativeSeparators(path).toStdWString().c_str(), READ_CONTROL,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    UniqueHandle folder(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(folder.get(), &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(folder.get(), SE_FILE_OBJECT,
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                          &access, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, decltype(&::LocalFree)> ownedDescriptor(descriptor, &::LocalFree);
    auto user = userOf(::GetCurrentProcess());
    return !user.empty() && owner != nullptr && ::EqualSid(owner, user.data()) &&
           grantsOnly(access, user.data());
}

QString handOverSocketPath() {
    // A named pipe, made by QLocalServer for this user alone. Pipes are seen from every
    // session of the machine: one window a session, as one a display elsewhere.
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return QStringLiteral("ziduravev-window-") + qEnvironmentVariable("USERNAME") +
           QLatin1Char('-') + QString::number(session);
}

} // namespace ziduravev
