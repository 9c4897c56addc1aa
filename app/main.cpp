#include "CommandLineConversion.h"
#include "ConverterLocation.h"
#include "MainWindow.h"
#include "PlatformRequest.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

namespace {

int convertWithoutWindow(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    auto converter = QString::fromStdString(
        ziduravev::converterPath(QCoreApplication::applicationDirPath().toStdString()));
    ziduravev::CommandLineConversion conversion(converter, stdout, stderr);
    auto arguments = QCoreApplication::arguments().mid(1);
    if (int status = conversion.prepare(arguments); status >= 0)
        return status;

    ziduravev::TerminationSignals termination;
    QObject::connect(&termination, &ziduravev::TerminationSignals::received, &application,
                     [&](int signalNumber) {
                         conversion.stop();
                         QCoreApplication::exit(128 + signalNumber);
                     });
    QObject::connect(&conversion, &ziduravev::CommandLineConversion::finished, &application,
                     [](int status) { QCoreApplication::exit(status); });
    conversion.start();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        return convertWithoutWindow(argc, argv);

    ziduravev::initialiseHttp(); // before any thread makes a request
    QApplication application(argc, argv);
    ziduravev::MainWindow window(
        {.programDirectory = QApplication::applicationDirPath(),
         .announcementAddress = QStringLiteral(ZIDURAVEV_ANNOUNCEMENT_ADDRESS)});
    window.show();
    return QApplication::exec();
}
