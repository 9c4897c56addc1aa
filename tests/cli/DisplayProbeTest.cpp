// Whether the display a session names answers, with real listeners standing in for an X server
// and a Wayland compositor.
#include "DisplayProbe.h"

#include <QLocalServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace ziduravev;

class DisplayProbeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case passes an X11 display name, a Wayland display name and a runtime folder to
    // displayReachable, along with the answer it must give. Only the listeners opened here answer:
    // a local socket named "wayland-test" in a temporary folder, and a TCP port on localhost.
    void answersOnlyWhereSomethingListens() {
        QTemporaryDir runtime;
        QLocalServer compositor;
        QVERIFY(compositor.listen(runtime.filePath("wayland-test")));
        QTcpServer xServer;
        // An X server on TCP listens at 6000 + its display number.
        int number = 0;
        // This tries display numbers 90 to 199 and stops at the first whose port (6000 + number)
        // can be bound. If every one is taken, the loop ends at 200 without listening, and the
        // check below fails.
        for (number = 90; number < 200 && !xServer.listen(QHostAddress::LocalHost, 6000 + number);
             ++number) {
        }
        QVERIFY(xServer.isListening());
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        auto closedNumber = QString::number(closed.serverPort() - 6000);
        closed.close();

        struct Case {
            const char* name;
            QString x11;
            QString wayland;
            QString runtime;
            bool reachable;
        };
        const auto tcp = "127.0.0.1:" + QString::number(number) + ".0";
        const Case cases[] = {
            {"nothing named", "", "", runtime.path(), false},
            {"wayland by name", "", "wayland-test", runtime.path(), true},
            {"wayland by path", "", runtime.filePath("wayland-test"), "", true},
            {"wayland nobody serves", "", "wayland-9", runtime.path(), false},
            {"wayland without a runtime folder", "", "wayland-test", "", false},
            {"x11 over tcp", tcp, "", "", true},
            {"x11 over tcp, nobody listens", "127.0.0.1:" + closedNumber, "", "", false},
            {"a stale local x11", ":187", "", "", false},
            {"not a display", "nonsense", "", "", false},
            {"a stale x11 beside a wayland that answers", ":187", "wayland-test", runtime.path(),
             true},
        };
        // On a mismatch, the case's name is printed, so a failure points to its row.
        for (const auto& c : cases)
            QVERIFY2(displayReachable(c.x11, c.wayland, c.runtime) == c.reachable, c.name);
    }
};

QTEST_GUILESS_MAIN(DisplayProbeTest)
#include "DisplayProbeTest.moc"
