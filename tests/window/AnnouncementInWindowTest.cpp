// The announcement in the real window, fetched from a server on 127.0.0.1.
#include "LoopbackServer.h"
#include "MainWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// The title the window starts with; an announcement, once fetched, is appended to it after two
// spaces.
const QString kTitle = QStringLiteral("橙舟工坊免费系列 --- ziduravev");

} // namespace

class AnnouncementInWindowTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole test object, so each test's page.html overwrites the page the
    // previous test wrote.
    QTemporaryDir folder_;

    // A server whose /page holds `content`.
    std::unique_ptr<LoopbackServer> serve(const QByteArray& content) {
        // Returns nullptr when the page cannot be written; the callers check that together with
        // isRunning in one QVERIFY.
        auto page = folder_.filePath("page.html");
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(content);
        file.close();
        // The server gets the page by its file path through --page; the tests then fetch that
        // content at "/page".
        return std::make_unique<LoopbackServer>(
            std::vector<std::string>{"--page", page.toStdString()});
    }

    std::unique_ptr<MainWindow> openWindow(const std::string& address) {
        // The temporary folder serves as the program directory, and announcementAddress sends the
        // fetch to the loopback server.
        auto window = std::make_unique<MainWindow>(
            MainWindowSettings{.programDirectory = folder_.path(),
                               .announcementAddress = QString::fromStdString(address)});
        // Showing the window does not wait for the reply, as the first comparison in
        // appendsTheAnnouncementToTheTitle requires.
        window->show();
        return window;
    }

private Q_SLOTS:
    void appendsTheAnnouncementToTheTitle() {
        // Only the first div carries "white-space: pre-wrap", and the expected title takes "Hello"
        // from it and nothing from the second div.
        auto server = serve("<html><div style=\\\"white-space: pre-wrap;\\\">Hello<\\/div>"
                            "<div style=\\\"pre-wrap;\\\">Second<\\/div></html>");
        QVERIFY(server && server->isRunning());
        auto window = openWindow(server->url("/page"));
        QCOMPARE(window->windowTitle(), kTitle); // nothing waits for the network
        // QTRY_COMPARE keeps the event loop running until the reply has been handled or its
        // default timeout runs out.
        QTRY_COMPARE(window->windowTitle(), kTitle + "  Hello");
    }

    void leavesTheTitleAloneWhenThereIsNoAnnouncement_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("no markers") << "/page";
        QTest::newRow("error status") << "/status/500";
        QTest::newRow("missing page") << "/nothing-here";
    }

    void leavesTheTitleAloneWhenThereIsNoAnnouncement() {
        QFETCH(QString, path);
        auto server = serve("<html>no announcement today</html>");
        QVERIFY(server && server->isRunning());
        auto window = openWindow(server->url(path.toStdString()));
        // There is no change to wait for, so a fixed wait gives the reply time to arrive before
        // the title is checked.
        QTest::qWait(500);
        QCOMPARE(window->windowTitle(), kTitle);
    }

    void noServerLeavesTheTitleAlone() {
        int port = 0;
        {
            // Started only to get a free port and destroyed at the end of the block, so nothing it
            // started listens there any more.
            LoopbackServer gone;
            port = gone.port();
        }
        auto window = openWindow("http://127.0.0.1:" + std::to_string(port) + "/page");
        QTest::qWait(300);
        QCOMPARE(window->windowTitle(), kTitle);
    }

    void aSilentServerDoesNotDelayClosing() {
        LoopbackServer server;
        QVERIFY(server.isRunning());
        auto window = openWindow(server.url("/silent"));
        QTest::qWait(200); // the request is under way
        QElapsedTimer closing;
        closing.start();
        window->close();
        // Destroying the window is timed along with closing it, so a wait on the pending request
        // in either one would push the time past 2000 ms.
        window.reset();
        QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
    }
};

QTEST_MAIN(AnnouncementInWindowTest)
#include "AnnouncementInWindowTest.moc"
