#pragma once

#include "ConverterInvocation.h"

class QProcess;

namespace ziduravev {

// Gives `process` the plan's command with those files, in the form this platform starts a
// program with: an argument vector, or Windows' command-line text.
void setConverterCommand(QProcess& process, const ConversionPlan& plan,
                         const ConverterFiles& files);

} // namespace ziduravev
