#include "ProgramBoundProcess.h"

#include <QProcess>
#include <memory>
#include <windows.h>

namespace ziduravev {
namespace {

// One job for the program's whole life. The handle is never closed by hand: the system closes
// it when the program ends, however it ends, and closing it ends every process inside.
HANDLE programJob() {
    static const HANDLE job = [] {
        HANDLE created = ::CreateJobObjectW(nullptr, nullptr);
        if (created == nullptr)
            return created;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!::SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                       sizeof limits)) {
            ::CloseHandle(created);
            return HANDLE{nullptr};
        }
        return created;
    }();
    return job;
}

} // namespace

void bindToProgram(QProcess& process, const std::vector<int>&) {
    // The child starts suspended and runs only once it is inside the job, so that there is no
    // moment in which the program could die and leave it running outside.
    auto information = std::make_shared<PROCESS_INFORMATION*>(nullptr);
    process.setCreateProcessArgumentsModifier(
        [information](QProcess::CreateProcessArguments* arguments) {
            arguments->flags |= CREATE_SUSPENDED;
            *information = arguments->processInformation;
        });
    // Emitted from inside start(), while QProcess still holds the child's handles.
    QObject::connect(&process, &QProcess::started, &process, [information] {
        const auto* started = *information;
        if (started == nullptr)
            return;
        if (HANDLE job = programJob())
            ::AssignProcessToJobObject(job, started->hProcess);
        ::ResumeThread(started->hThread);
    });
}

} // namespace ziduravev
