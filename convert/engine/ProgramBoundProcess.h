#pragma once

#include <vector>

class QProcess;

namespace ziduravev {

// Makes the children `process` starts end with this program, even when the program is killed
// without a chance to stop them: on Linux the kernel signals them when their parent dies, on
// Windows they run inside a job that the system closes, and so ends, with the program.
// On POSIX the children also keep the descriptors `inherited` open (negative ones are skipped),
// for paths through /proc/self/fd. Call before a start; a later call replaces the descriptors.
void bindToProgram(QProcess& process, const std::vector<int>& inherited = {});

} // namespace ziduravev
