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

int main(int argc, char** argv) {
    if (!ziduravev::displayAvailable(ziduravev::argumentsOf(argc, argv))) {
        ziduravev::writeText(stderr, ziduravev::noDisplayMessage());
        return 2;
    }
    ziduravev::initialiseHttp();          // before any thread makes a request
    QApplication application(argc, argv); // takes Qt's own options out of the arguments
    ziduravev::installTranslation(application);
    QApplication::setWindowIcon(ziduravev::programIcon());
    QGuiApplication::setDesktopFileName(QLatin1String(ziduravev::kDesktopFileName));

    QStringList files;
    // From argv as Qt left it: Qt's own options are gone, and the names keep every byte.
    auto rest = ziduravev::argumentsOf(argc, argv);
    if (!rest.isEmpty() && rest.first() == QStringLiteral("--window"))
        rest.removeFirst();
    for (const auto& file : rest)
        files.append(ziduravev::absoluteNativePath(file));
    auto name = ziduravev::SingleWindow::defaultName();
    if (ziduravev::SingleWindow::handOver(name, files))
        return 0; // the window that runs lists them, or just comes to the front

    ziduravev::MainWindow window(
        {.programDirectory = QApplication::applicationDirPath(),
         .announcementAddress = QStringLiteral(ZIDURAVEV_ANNOUNCEMENT_ADDRESS)});
    ziduravev::TerminationSignals termination;
    window.closeOnTerminationSignals(termination);
    ziduravev::SingleWindow single(name);
    QObject::connect(&single, &ziduravev::SingleWindow::filesReceived, &window,
                     [&window](const QStringList& handed) {
                         window.addDroppedFiles(handed);
                         window.raise();
                         window.activateWindow();
                     });
    single.listen();
    window.addDroppedFiles(files);
    window.show();
    return QApplication::exec();
}
