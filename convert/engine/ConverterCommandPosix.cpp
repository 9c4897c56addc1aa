/*
 * Turns each UTF-8 argument from converterArguments into one QString, so QProcess passes the
 * converter an argument vector on POSIX systems.
 */
#include "ConverterCommand.h"

#include <QProcess>
#include <QStringList>

namespace ziduravev {

void setConverterCommand(QProcess& process, const ConversionPlan& plan,
                         const ConverterFiles& files) {
    QStringList arguments;
    for (const auto& argument : converterArguments(plan, files))
        arguments.append(QString::fromStdString(argument));
    process.setArguments(arguments);
}

} // namespace ziduravev
