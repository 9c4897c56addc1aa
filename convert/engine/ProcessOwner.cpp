#include "ProcessOwner.h"

#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace ziduravev {
namespace {

#ifdef __linux__
QByteArray firstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readLine().trimmed();
}

// The boot, so that an id and start time of an earlier boot never match a process of this one.
QString bootToken() {
    static const QString token =
        QString::fromLatin1(firstLine(QStringLiteral("/proc/sys/kernel/random/boot_id")))
            .remove(QLatin1Char('-'))
            .left(8);
    return token;
}

// Field 22 of /proc/PID/stat: clock ticks from boot to the process's start. The command name
// (field 2) may hold spaces and parentheses, so counting starts after its last ')'.
QString linuxStartToken(std::int64_t processId) {
    auto stat = firstLine(QStringLiteral("/proc/%1/stat").arg(processId));
    auto nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    auto fields = stat.mid(nameEnd + 2).split(' ');
    constexpr int kStartTimeField = 22 - 3;
    if (fields.size() <= kStartTimeField)
        return {};
    bool ok = false;
    auto ticks = fields[kStartTimeField].toULongLong(&ok);
    return ok ? QString::number(ticks, 36) + QLatin1Char('x') + bootToken() : QString();
}
#endif

bool processExists(std::int64_t processId) {
#ifdef _WIN32
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    CloseHandle(process);
    return true;
#else
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
#endif
}

} // namespace

QString startTokenOf(std::int64_t processId) {
    if (processId <= 0)
        return {};
#if defined(__linux__)
    return linuxStartToken(processId);
#elif defined(_WIN32)
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return {};
    FILETIME created{}, exited{}, kernel{}, user{};
    bool known = GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    if (!known)
        return {};
    auto time = (static_cast<quint64>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return QString::number(time, 36);
#else
    return processExists(processId) ? QStringLiteral("0") : QString();
#endif
}

ProcessOwner ProcessOwner::current() {
#ifdef _WIN32
    std::int64_t self = GetCurrentProcessId();
#else
    std::int64_t self = ::getpid();
#endif
    return {self, startTokenOf(self)};
}

bool ProcessOwner::isRunning() const {
    auto token = startTokenOf(processId);
    if (!token.isEmpty())
        return token == startToken;
    // Nothing could be read (the process is gone, or hidden from us): only a process that is
    // plainly gone counts as gone.
    return processExists(processId);
}

} // namespace ziduravev
