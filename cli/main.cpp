// The command line: `ziduravev FILE...` converts without a window. Without files (or with
// --window) it hands over to the window program beside it.
#include "CommandLineConversion.h"
#include "ConverterLocation.h"
#include "ProgramArguments.h"
#include "StreamText.h"
#include "TerminationSignals.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Help, version and bad usage return at once without entering the event loop, with help and
// version reporting AllConverted as the status. Only a conversion runs the loop.
int convertWithoutWindow(QCoreApplication& application, const QStringList& arguments) {
    // The converter is looked up from the directory this program lives in.
    auto converter = QString::fromStdString(
        ziduravev::converterPath(QCoreApplication::applicationDirPath().toStdString()));
    auto request = ziduravev::parseCommandLine(arguments);
    switch (request.action) {
    case ziduravev::CommandLineRequest::Action::ShowHelp:
        ziduravev::writeText(stdout, ziduravev::usageText());
        return ziduravev::CommandLineConversion::AllConverted;
    case ziduravev::CommandLineRequest::Action::ShowVersion:
        ziduravev::writeText(stdout, QStringLiteral("ziduravev " ZIDURAVEV_VERSION "\n"));
        return ziduravev::CommandLineConversion::AllConverted;
    case ziduravev::CommandLineRequest::Action::BadUsage:
        // A newline is added only when the problem text lacks one.
        ziduravev::writeText(stderr, request.problem.endsWith(QLatin1Char('\n'))
                                         ? request.problem
                                         : request.problem + QLatin1Char('\n'));
        return ziduravev::CommandLineConversion::BadUsage;
    case ziduravev::CommandLineRequest::Action::Convert:
        break;
    }
    ziduravev::CommandLineConversion conversion(converter, std::move(request), stdout, stderr);

    ziduravev::TerminationSignals termination;
    QObject::connect(&termination, &ziduravev::TerminationSignals::received, &application,
                     [&](int signalNumber) {
                         // The conversion is stopped before the loop is asked to end. The status
                         // follows the shell's convention, so signal 2 gives 130.
                         conversion.stop();
                         QCoreApplication::exit(128 + signalNumber);
                     });
    QObject::connect(&conversion, &ziduravev::CommandLineConversion::finished, &application,
                     [](int status) { QCoreApplication::exit(status); });
    conversion.start();
    // Returns whatever status was passed to QCoreApplication::exit: the conversion's own, or 128
    // plus a signal number.
    return QCoreApplication::exec();
}

// The window program takes this process's place (POSIX), so signals and the exit status are
// the window's own; on Windows it starts on its own and this console program ends.
int openWindow([[maybe_unused]] char** argv, [[maybe_unused]] const QStringList& arguments) {
    // The window program's name comes from a build-time macro and is found in the same directory
    // as this program.
    auto window = QDir(QCoreApplication::applicationDirPath())
                      .filePath(QStringLiteral(ZIDURAVEV_WINDOW_PROGRAM));
#ifdef _WIN32
    // On success this returns 0 at once; the window runs on detached from the console.
    if (QProcess::startDetached(window, arguments))
        return 0;
#else
    auto path = QFile::encodeName(window);
    // The rest of argv is handed on unchanged, so the window sees every option, "--window"
    // included. execv returns only on failure, which falls through to the message below.
    argv[0] = path.data();
    ::execv(path.constData(), argv);
#endif
    ziduravev::writeText(
        stderr, QStringLiteral("ziduravev: 无法打开窗口 cannot start the window program %1\n")
                    .arg(QDir::toNativeSeparators(window)));
    return ziduravev::CommandLineConversion::BadUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Read before any application exists, so on Windows they come from the wide command line
    // rather than from QCoreApplication.
    auto arguments = ziduravev::argumentsOf(argc, argv);
    // Qt is given a list built from argv[0] alone, so it takes none of the user's arguments as its
    // own options.
    ziduravev::ArgumentsForQt forQt(argv[0]);
    QCoreApplication application(forQt.count, forQt.values);
    ziduravev::installTranslation(application);
    // No arguments, or "--window" first, opens the window; anything else is treated as a
    // conversion request.
    if (arguments.isEmpty() || arguments.first() == QStringLiteral("--window"))
        return openWindow(argv, arguments);
    return convertWithoutWindow(application, arguments);
}
