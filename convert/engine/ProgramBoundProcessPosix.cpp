#include "ProgramBoundProcess.h"

#include <QProcess>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace ziduravev {

#ifdef __linux__

void bindToProgram(QProcess& process, const std::vector<int>& inherited) {
    process.setChildProcessModifier([parent = ::getpid(), inherited] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the program died before the line above
            ::_exit(127);
        for (int descriptor : inherited)
            if (descriptor >= 0)
                ::fcntl(descriptor, F_SETFD, 0); // in the child's table only
    });
}

#else

void bindToProgram(QProcess&, const std::vector<int>&) {}

#endif

} // namespace ziduravev
