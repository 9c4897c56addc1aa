/*
 * Runs as the window program when there are no arguments or only window-system options, and
 * otherwise as a windowless conversion driven by the arguments. The window path checks that a
 * display answers before creating QApplication, then sets up HTTP and shows the main window. The
 * command-line path prepares the conversion, then runs it in a core event loop that ends when it
 * finishes or when a termination signal arrives.
 */
#include "CommandLineConversion.h"
#include "ConverterLocation.h"
#include "MainWindow.h"
#include "PlatformRequest.h"
#include "ProgramArguments.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

int convertWithoutWindow(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    auto converter = QString::fromStdString(
        ziduravev::converterPath(QCoreApplication::applicationDirPath().toStdString()));
    ziduravev::CommandLineConversion conversion(converter, stdout, stderr);
    auto arguments = QCoreApplication::arguments().mid(1);
    // A non-negative status from prepare ends the program with that status at once; only a
    // negative one goes on to convert.
    if (int status = conversion.prepare(arguments); status >= 0)
        return status;

    ziduravev::TerminationSignals termination;
    QObject::connect(&termination, &ziduravev::TerminationSignals::received, &application,
                     [&](int signalNumber) {
                         conversion.stop();
                         // Exits with 128 plus the signal number, so SIGTERM (15) gives 143; the
                         // conversion is stopped first.
                         QCoreApplication::exit(128 + signalNumber);
                     });
    QObject::connect(&conversion, &ziduravev::CommandLineConversion::finished, &application,
                     [](int status) { QCoreApplication::exit(status); });
    conversion.start();
    return QCoreApplication::exec();
}

int openWindow(int argc, char** argv) {
    // Checked before QApplication exists, so a missing display gives a message and BadUsage
    // instead of a failed connection.
    if (!ziduravev::displayAvailable(argumentsOf(argc, argv))) {
        std::fputs(ziduravev::noDisplayMessage().toLocal8Bit().constData(), stderr);
        return ziduravev::CommandLineConversion::BadUsage;
    }
    ziduravev::initialiseHttp(); // before any thread makes a request
    QApplication application(argc, argv);
    ziduravev::MainWindow window(
        {.programDirectory = QApplication::applicationDirPath(),
         .announcementAddress = QStringLiteral(ZIDURAVEV_ANNOUNCEMENT_ADDRESS)});
    ziduravev::TerminationSignals termination;
    window.closeOnTerminationSignals(termination);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    auto arguments = argumentsOf(argc, argv);
    if (arguments.isEmpty() || ziduravev::onlyWindowSystemOptions(arguments))
        return openWindow(argc, argv);
    return convertWithoutWindow(argc, argv);
}
