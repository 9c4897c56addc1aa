// The two ways in as a desktop uses them: the command line on its own (no display stack), and
// "Open with" (`ziduravev --window FILE...`), which hands its files to the window that runs.
#include "NativePath.h"
#include "SingleWindow.h"
#include "TestSupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

QProcessEnvironment windowEnvironment(const QString& name) {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZIDURAVEV_WINDOW_NAME", name);
    return environment;
}

} // namespace

class OpenWithTest : public QObject {
    Q_OBJECT

private:
    const QString program_ = QStringLiteral(ZIDURAVEV_PROGRAM);

private Q_SLOTS:
#ifdef __linux__
    void theCommandLineNeedsNoDisplayStack() {
        auto ldd = runToEnd("ldd", {program_}, {.milliseconds = 10000});
        QVERIFY(ldd.ended);
        const auto& libraries = ldd.out;
        QVERIFY(libraries.contains("libQt6Core"));
        QStringList linked;
        for (const auto& display : {"libQt6Gui", "libQt6Widgets", "libQt6Network", "libcurl",
                                    "libX11", "libxcb", "libGL", "libEGL"})
            if (libraries.contains(QLatin1String(display)))
                linked << QLatin1String(display);
        QCOMPARE(linked, QStringList());
    }
#endif

    void aSecondWindowHandsItsFilesToTheFirst() {
        auto name = uniqueName();
        SingleWindow first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleWindow::filesReceived);

        QTemporaryDir folder;
        QProcess second;
        second.setProcessEnvironment(windowEnvironment(name));
        second.setWorkingDirectory(folder.path());
        second.start(program_, {"--window", "relative.avi", "片 2.mkv"});
        // The first window keeps reading while the second hands over, as a running one does.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);
        QCOMPARE(received.first().first().toStringList(),
                 nativePaths({folder.filePath("relative.avi"), folder.filePath("片 2.mkv")}));
    }

#ifndef _WIN32
    // A name that is not UTF-8 reaches the window as its own bytes, not as its look-alike's.
    void aHandedNameKeepsItsBytes() {
        auto name = uniqueName();
        SingleWindow first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleWindow::filesReceived);
        QTemporaryDir folder;
        // Through a shell: a Qt argument list could not hold the byte.
        auto second = runToEnd(
            "bash", {"-c", "\"$0\" --window \"$1\"/clip$'\\xff'.mkv", program_, folder.path()},
            {.environment = windowEnvironment(name), .milliseconds = 20000});
        QVERIFY(second.ended);
        QCOMPARE(second.exitCode, 0);
        QTRY_COMPARE(received.size(), 1);
        auto files = received.first().first().toStringList();
        QCOMPARE(files.size(), 1);
        QCOMPARE(nativeFromPath(files.first()), QFile::encodeName(folder.path()) + "/clip\xff.mkv");
    }

    void theWindowOpensWithItsFilesAndTakesLaterOnes() {
        auto name = uniqueName();
        QTemporaryDir folder;
        QProcess window;
        window.setProcessEnvironment(windowEnvironment(name));
        window.start(program_, {"--window", folder.filePath("a.avi")});
        // Open (a slow start under a sanitizer may take a while), and taking files.
        QTRY_VERIFY_WITH_TIMEOUT(SingleWindow::handOver(name, {folder.filePath("b.avi")}), 20000);
        QCOMPARE(window.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
        QVERIFY(window.waitForFinished(10000));
        QCOMPARE(window.exitCode(), 128 + SIGTERM);
        // Gone with its window: nobody takes files under that name any more.
        QVERIFY(!SingleWindow::handOver(name, {folder.filePath("c.avi")}));
    }
#endif
};

QTEST_MAIN(OpenWithTest)
#include "OpenWithTest.moc"
