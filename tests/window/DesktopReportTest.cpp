// A batch told to the desktop, on a private session bus (the suite runs under dbus-run-session)
// with a stand-in notification service: progress on the launcher entry while it runs, one
// notification with the counts at its end; without a bus the batch ends as before.
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "WidgetNames.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

using namespace ziduravev;
using namespace ziduravev::test;

// What a notification daemon would show, kept for the test.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList bodies;

public Q_SLOTS:
    Q_SCRIPTABLE uint Notify(const QString&, uint, const QString&, const QString& summary,
                             const QString& body, const QStringList&, const QVariantMap&, int) {
        bodies << summary + ": " + body;
        return static_cast<uint>(bodies.size());
    }
};

class DesktopReportTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir programDirectory_;
    QTemporaryDir media_;
    QTemporaryDir settings_;
    NotificationService notifications_;
    QList<QVariantMap> updates_;

    // Converts the files, named in a folder of their own, with the slow fake converter in a
    // window that is not the active one.
    void convertFiles(const QTemporaryDir& media, const QStringList& names) {
        EnvironmentVariable fake("ZIDURAVEV_FAKE", "slow");
        MainWindow window({.programDirectory = programDirectory_.path(),
                           .settingsFile = settings_.filePath("settings.ini")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto files = writeSoundSources(media.path(), names);
        QVERIFY(!files.isEmpty());
        QVERIFY(dropOn(window.findChild<QTableView*>(ziduravev::widgetName::fileList())->viewport(),
                       filesData(files)));
        auto* start = window.findChild<QPushButton*>(ziduravev::widgetName::startButton());
        QTest::mouseClick(start, Qt::LeftButton);
        QWidget elsewhere; // the user turned to another program
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QTRY_VERIFY(!window.isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 60000);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(!deployFakeConverter(programDirectory_.path()).isEmpty());
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return; // the suite's run without a bus
        QVERIFY(bus.registerObject("/org/freedesktop/Notifications", &notifications_,
                                   QDBusConnection::ExportScriptableSlots));
        QVERIFY(bus.registerService("org.freedesktop.Notifications"));
        QVERIFY(bus.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update",
                            this, SLOT(launcherEntryUpdated(QString, QVariantMap))));
    }

    void aBatchShowsItsProgressAndEndsWithOneNotification_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("notification");
        QTest::newRow("one file") << QStringList{"a.avi"} << "ziduravev: 共 1 个文件：转换完毕 1";
        QTest::newRow("two files")
            << QStringList{"a.avi", "b.avi"} << "ziduravev: 共 2 个文件：转换完毕 2";
    }

    void aBatchShowsItsProgressAndEndsWithOneNotification() {
        QFETCH(QStringList, names);
        QFETCH(QString, notification);
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session");
        notifications_.bodies.clear();
        updates_.clear();
        QTemporaryDir media;
        convertFiles(media, names);
        QTRY_COMPARE(notifications_.bodies, QStringList{notification});
        QTRY_VERIFY(!updates_.isEmpty() && !updates_.last()["progress-visible"].toBool());
        QList<double> shares;
        for (const auto& update : updates_)
            if (update["progress-visible"].toBool())
                shares << update["progress"].toDouble();
        QVERIFY(shares.size() > 3);
        QCOMPARE(shares.first(), 0.0);
        QVERIFY(std::is_sorted(shares.begin(), shares.end())); // only forward
        // A running file's percent moves the bar before any file has ended.
        const double firstEnded = 1.0 / static_cast<double>(names.size());
        QVERIFY(std::any_of(shares.begin(), shares.end(), [firstEnded](double share) {
            return share > 0 && share < firstEnded;
        }));
        QCOMPARE(shares.last(), 1.0);
    }

    void withoutABusTheBatchEndsAsBefore() {
        if (QDBusConnection::sessionBus().isConnected())
            QSKIP("a session bus is there: this case runs in the suite's run without one");
        convertFiles(media_, {"a.avi", "b.avi"});
        QCOMPARE(QFileInfo::exists(media_.filePath("a.mp4")), true);
        QCOMPARE(QFileInfo::exists(media_.filePath("b.mp4")), true);
    }

public Q_SLOTS:
    void launcherEntryUpdated(const QString& application, const QVariantMap& properties) {
        if (application == "application://io.github.ziduravev.Ziduravev.desktop")
            updates_ << properties;
    }
};

QTEST_MAIN(DesktopReportTest)
#include "DesktopReportTest.moc"
