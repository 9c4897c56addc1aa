/*
 * Hands QProcess the whole Windows command-line text from windowsCommandLine, which Qt appends as
 * it stands.
 */
#include "ConverterCommand.h"

#include <QProcess>

namespace ziduravev {

void setConverterCommand(QProcess& process, const ConversionPlan& plan,
                         const ConverterFiles& files) {
    process.setNativeArguments(QString::fromStdString(windowsCommandLine(plan, files)));
}

} // namespace ziduravev
