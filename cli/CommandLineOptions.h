#pragma once

#include "ConversionOutcome.h"

#include <QString>
#include <QStringList>

namespace ziduravev {

// What the arguments of `ziduravev FILE...` ask for.
struct CommandLineRequest {
    enum class Action { Convert, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Convert;
    QString problem; // with BadUsage: what the user reads on the error stream
    QStringList files;
    QString outputFolder; // absolute; empty: results beside their sources
    ConversionOptions options;
    bool json = false;
};

// Reads the arguments after the program's name; "--" ends the options.
CommandLineRequest parseCommandLine(const QStringList& arguments);

// The help text.
QString usageText();

} // namespace ziduravev
