// The window program: `ziduravev-window [--window FILE...]`, started by `ziduravev`.
#include "MainWindow.h"
#include "NativePath.h"
#include "PlatformRequest.h"
#include "ProgramArguments.h"
#include "ProgramIcon.h"
#include "SingleWindow.h"
#include "StreamText.h"
#include "TerminationSignals.h"
#include "Translation.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

// Every argument names a file: "--window" first, then "--", are the only words of the program's.
QStringList filesNamedIn(QStringList arguments) {
    // Strips at most one leading "--window" and then at most one "--", in that order, so
    // ["--window", "--", "-x"] leaves just "-x" as a file, while a "--" before "--window" leaves
    // "--window" as a file.
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("--window"))
        arguments.removeFirst();
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("--"))
        arguments.removeFirst();
    QStringList files;
    // Each remaining word becomes an absolute native path, so it no longer depends on this
    // process's working directory once handed on.
    for (const auto& file : arguments)
        files.append(ziduravev::absoluteNativePath(file));
    return files;
}

} // namespace

int main(int argc, char** argv) {
    // Exits with status 2 before any QApplication is built.
    if (!ziduravev::displayAvailable()) {
        ziduravev::writeText(stderr, ziduravev::noDisplayMessage());
        return 2;
    }
    auto files = filesNamedIn(ziduravev::argumentsOf(argc, argv));
    ziduravev::initialiseHttp(); // before any thread makes a request
    // Qt gets only the program name, so file arguments that look like Qt options are never taken
    // by Qt.
    ziduravev::ArgumentsForQt forQt(argv[0]);
    QApplication application(forQt.count, forQt.values);
    ziduravev::installTranslation(application);
    QApplication::setWindowIcon(ziduravev::programIcon());
    QGuiApplication::setDesktopFileName(QLatin1String(ziduravev::kDesktopFileName));

    auto name = ziduravev::SingleWindow::defaultName();
    // When this returns true, the files went to another window and this process ends without one.
    if (ziduravev::SingleWindow::handOver(name, files))
        return 0; // the window that runs lists them, or just comes to the front

    ziduravev::MainWindow window(
        {.programDirectory = QApplication::applicationDirPath(),
         .announcementAddress = QStringLiteral(ZIDURAVEV_ANNOUNCEMENT_ADDRESS)});
    ziduravev::TerminationSignals termination;
    window.closeOnTerminationSignals(termination);
    ziduravev::SingleWindow single(name);
    // The signal is connected before listen(), so files handed over are not missed.
    QObject::connect(&single, &ziduravev::SingleWindow::filesReceived, &window,
                     [&window](const QStringList& handed) {
                         window.addDroppedFiles(handed);
                         window.raise();
                         window.activateWindow();
                     });
    single.listen();
    // This process's own files are added only after listening has started.
    window.addDroppedFiles(files);
    window.show();
    return QApplication::exec();
}
