// A window ended by a signal (kill, Ctrl+C in its terminal, the terminal closed) stops its
// converters and removes their files, as closing it does. A suite of its own: the signal ends
// the application's event loops, which the other window suites still need.
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "TerminationSignals.h"
#include "TestSupport.h"
#include "WidgetNames.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace ziduravev;
using namespace ziduravev::test;

// Each data row runs the whole walk once: start two hanging converters, raise the signal in this
// process, then check that no output and no converter survives.
class WindowTerminationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSignalStopsTheConvertersAndRemovesTheirFiles_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGPIPE") << int(SIGPIPE);
    }

    void aSignalStopsTheConvertersAndRemovesTheirFiles() {
        QFETCH(int, signalNumber);
        QTemporaryDir programDirectory;
        QVERIFY(!deployFakeConverter(programDirectory.path()).isEmpty());
        QTemporaryDir media;
        const auto sources = writeSoundSources(media.path(), {"a.avi", "b.avi"});
        QVERIFY(!sources.isEmpty());
        QTemporaryDir records;
        auto record = records.filePath("converters");
        // With "hang" the fake converters never finish on their own, so only the signal path can
        // stop them. ZIDURAVEV_FAKE_RECORD names the file where their process ids are collected.
        EnvironmentVariable fake("ZIDURAVEV_FAKE", "hang");
        EnvironmentVariable recordVariable("ZIDURAVEV_FAKE_RECORD", record.toUtf8());

        MainWindow window({.programDirectory = programDirectory.path()});
        TerminationSignals termination;
        // The window is tied to the signal handlers before anything starts, so a signal arriving
        // at any later point closes it.
        window.closeOnTerminationSignals(termination);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QTableView*>(ziduravev::widgetName::fileList());
        QVERIFY(dropOn(list->viewport(), filesData(sources)));
        QTest::mouseClick(window.findChild<QPushButton*>(ziduravev::widgetName::startButton()),
                          Qt::LeftButton);
        // The signal is raised only once both converters are writing into the media folder, so
        // there are partial outputs that must be removed.
        QTRY_COMPARE(convertersWriting(media.path()), 2);

        ::raise(signalNumber);
        QTRY_VERIFY(!window.isVisible());
        // Only the two sources remain, so each converter's partial output was deleted.
        QCOMPARE(filesIn(media.path()), (QStringList{"a.avi", "b.avi"}));
        const auto converters = recordedConverters(record);
        QCOMPARE(converters.size(), 2);
        // No recorded converter process is still alive after the window has closed.
        QCOMPARE(stillRunning(converters), QList<qint64>());
    }
};

QTEST_MAIN(WindowTerminationTest)
#include "WindowTerminationTest.moc"
