#pragma once

class QProcess;

namespace ziduravev {

// Makes the children `process` starts end with this program, even when the program is killed
// without a chance to stop them: on Linux the kernel signals them when their parent dies, on
// Windows they run inside a job that the system closes, and so ends, with the program.
// Call once, before the first start.
void bindToProgram(QProcess& process);

} // namespace ziduravev
