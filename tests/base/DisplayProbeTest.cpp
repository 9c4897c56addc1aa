// Whether the display a session names answers, with real listeners standing in for an X server
// and a Wayland compositor.
#include "DisplayProbe.h"

#include <QLocalServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#ifdef __linux__
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace ziduravev;

#ifdef __linux__
namespace {

// Tests displayReachable, which takes an X11 display name, a Wayland display name and a runtime
// folder, and answers whether anything listens there. The first test stands up a QLocalServer as a
// compositor and a QTcpServer as an X server on 6000 plus a display number. It runs a table of
// cases through the probe and collects the name of every case that answers wrongly. On Linux, the
// second test forks a child that unshares its mount and network namespaces, mounts its own /tmp
// and binds an X socket there either by path or in the abstract namespace, so no real X server on
// the machine can affect the answer. The child reports its result through its exit code.
enum class XServer { None, PathSocket, AbstractSocket };

// The child's answers.
constexpr int kReachable = 0;
constexpr int kUnreachable = 1;
// The child could not build its private /tmp or network, so the parent skips the test instead of
// failing it.
constexpr int kNoPlace = 77;

// Writes the whole text in one call and returns false if the file cannot be opened or the write
// comes up short. The /proc id-map files require their content in a single write.
bool writeText(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    bool written =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        ::close(fd);
    return written;
}

// An X server's sockets live at a fixed place, /tmp/.X11-unix/X<n>, and in the abstract namespace
// under the same name. The probe is asked in a child with a /tmp and a network of its own, so
// neither the machine's X servers nor its /tmp take part.
int probeInAPrivateTmp(XServer server, int number, const QString& display) {
    // The ids are read before unshare, because inside a new user namespace they no longer read as
    // the outside ids.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    // A caller that is not root gets mount and network rights only inside a new user namespace,
    // while root already has them.
    int flags = CLONE_NEWNS | CLONE_NEWNET | (uid == 0 ? 0 : CLONE_NEWUSER);
    if (::unshare(flags) != 0)
        return kNoPlace;
    // An unprivileged process must deny setgroups before writing gid_map. Each map ties the
    // caller's own id inside to the same id outside, covering a range one id wide.
    if (uid != 0 &&
        (!writeText("/proc/self/setgroups", "deny") ||
         !writeText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
         !writeText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")))
        return kNoPlace;
    // Private first: the /tmp mounted next must not show outside the child.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0 ||
        ::mkdir("/tmp/.X11-unix", 01777) != 0)
        return kNoPlace;
    // With XServer::None no socket is made, so the probe finds /tmp/.X11-unix empty.
    if (server != XServer::None) {
        auto name = "/tmp/.X11-unix/X" + std::to_string(number);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        bool abstract = server == XServer::AbstractSocket;
        // Because address{} zeroes sun_path, an abstract name starts one byte in and keeps the
        // leading NUL, while a path name ends with the NUL that follows it.
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        // One byte beyond the name either way: the path's end, or the abstract name's lead.
        auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
        // The listener is never closed, so it stays open until the child exits after the probe has
        // run.
        int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            ::listen(listener, 1) != 0)
            return kNoPlace;
    }
    // Only the X11 name is passed here, with no Wayland name and no runtime folder, so only the X
    // socket can make the answer true.
    return displayReachable(display, QString(), QString()) ? kReachable : kUnreachable;
}

} // namespace
#endif

class DisplayProbeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every listener lives for the whole test, so each case's answer depends only on the names
    // that the case gives.
    void answersOnlyWhereSomethingListens() {
        QTemporaryDir runtime;
        QLocalServer compositor;
        QVERIFY(compositor.listen(runtime.filePath("wayland-test")));
        QTcpServer xServer;
        // An X server on TCP listens at 6000 + its display number.
        int number = 0;
        // Tries display numbers from 90 up to 199 until a port is free. For example, if 6090 is
        // taken and 6091 is free, number ends as 91.
        for (number = 90; number < 200 && !xServer.listen(QHostAddress::LocalHost, 6000 + number);
             ++number) {
        }
        QVERIFY(xServer.isListening());
        // A port the system has just handed out and then closed has no listener. Its display
        // number is that port minus 6000.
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
        // The last case shows that an answering Wayland compositor is enough, even when the X11
        // name does not answer.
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
        // Wrong answers are collected instead of failing at the first one, so a single run names
        // every case that fails.
        QStringList answeredWrongly;
        for (const auto& c : cases)
            if (displayReachable(c.x11, c.wayland, c.runtime) != c.reachable)
                answeredWrongly << QString::fromLatin1(c.name);
        QCOMPARE(answeredWrongly, QStringList());
    }

#ifdef __linux__
    // The child always binds display 5, so the ":6" row shows that only the named display's socket
    // is consulted.
    void aLocalXServerAnswersOnEitherSocket_data() {
        QTest::addColumn<XServer>("server");
        QTest::addColumn<QString>("display"); // the server is display 5
        QTest::addColumn<bool>("reachable");
        QTest::newRow("a path socket alone, as without abstract sockets or TCP")
            << XServer::PathSocket << ":5" << true;
        QTest::newRow("a path socket, the host named unix")
            << XServer::PathSocket << "unix:5.0" << true;
        QTest::newRow("an abstract socket alone") << XServer::AbstractSocket << ":5" << true;
        QTest::newRow("a path socket of another display") << XServer::PathSocket << ":6" << false;
        QTest::newRow("nothing listens") << XServer::None << ":5" << false;
    }

    void aLocalXServerAnswersOnEitherSocket() {
        QFETCH(XServer, server);
        QFETCH(QString, display);
        QFETCH(bool, reachable);
        // Flushes stdio first so that the forked child cannot write the parent's pending output a
        // second time.
        std::fflush(nullptr);
        auto child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
            ::_exit(probeInAPrivateTmp(server, 5, display));
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child that died from a signal fails here instead of being read as an answer.
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == kNoPlace)
            QSKIP("no /tmp of its own for a child here (mount and network namespaces)");
        QCOMPARE(WEXITSTATUS(status), reachable ? kReachable : kUnreachable);
    }
#endif
};

QTEST_GUILESS_MAIN(DisplayProbeTest)
#include "DisplayProbeTest.moc"
