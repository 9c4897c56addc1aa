// The hand-over socket: a place only this user can reach, messages read within their bounds,
// and a listener of another user that gets nothing and blocks nothing.
#include "HandOverMessages.h"
#include "HandOverPlace.h"
#include "NativePath.h"
#include "SingleWindow.h"
#include "TestSupport.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <windows.h>

// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Sends as the window's own sender does, without waiting: the window that hears it runs on this
// thread, and Wine's pipes hold no bytes until the reader reads.
bool sendWithoutWaiting(QLocalSocket& sender, const QString& name, const QStringList& files) {
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(nativeFromPath(file).toStdString());
    sender.connectToServer(name);
    return sender.waitForConnected(5000) && sender.write(bytesOf(handOverMessage(paths))) > 0;
}

#ifdef _WIN32
// The SID of the user this test runs as, as SDDL names it.
QString thisUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::unique_ptr<void, decltype(&::CloseHandle)> owned(token, &::CloseHandle);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> information(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, information.data(), size, &size))
        return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid,
                                  &text))
        return {};
    std::unique_ptr<wchar_t, decltype(&::LocalFree)> ownedText(text, &::LocalFree);
    return QString::fromWCharArray(text);
}

// The access list a file or folder has, in SDDL; empty when it cannot be read.
QString accessListOf(const QString& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.toStdWString().c_str(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                                &descriptor) != ERROR_SUCCESS)
        return {};
    std::unique_ptr<void, decltype(&::LocalFree)> ownedDescriptor(descriptor, &::LocalFree);
    wchar_t* text = nullptr;
    if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return {};
    std::unique_ptr<wchar_t, decltype(&::LocalFree)> ownedText(text, &::LocalFree);
    return QString::fromWCharArray(text);
}

// A security descriptor written in SDDL, for a folder to be made with.
class SecuredBy {
public:
    explicit SecuredBy(const QString& sddl) {
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            sddl.toStdWString().c_str(), SDDL_REVISION_1, &descriptor_, nullptr);
        attributes_.lpSecurityDescriptor = descriptor_;
    }
    SecuredBy(const SecuredBy&) = delete;
    SecuredBy& operator=(const SecuredBy&) = delete;
    ~SecuredBy() { ::LocalFree(descriptor_); }
    bool isValid() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};
#endif

} // namespace

class HandOverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhatArrivesWithinItsBounds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("heardOnward");
        auto one = bytesOf(handOverMessage({"/v/a.mkv"}));
        QTest::newRow("two in one write")
            << one + bytesOf(handOverMessage({"/v/b.mkv"})) << 2 << true;
        QTest::newRow("a length of 2 GB") << QByteArray("\x80\x00\x00\x00", 4) << 0 << false;
        QTest::newRow("a name of 100 MB")
            << QByteArray("\x06\x40\x00\x01", 4) + QByteArray(100 << 20, 'a') << 0 << false;
        QTest::newRow("not ended") << QByteArray("\x00\x00\x00\x03"
                                                 "abc",
                                                 7)
                                   << 0 << false;
        QTest::newRow("one then garbage") << one + QByteArray(4, '\xff') << 1 << false;
    }

    void readsWhatArrivesWithinItsBounds() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, messages);
        QFETCH(bool, heardOnward);
        auto name = uniqueName();
        SingleWindow window(name);
        QVERIFY(window.listen());
        QSignalSpy received(&window, &SingleWindow::filesReceived);
        QLocalSocket sender;
        sender.connectToServer(name);
        QVERIFY(sender.waitForConnected(5000));
        QSignalSpy closed(&sender, &QLocalSocket::disconnected);
        sender.write(bytes);
        if (heardOnward) {
            QTRY_COMPARE(received.size(), messages);
            QCOMPARE(sender.state(), QLocalSocket::ConnectedState);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 20000);
            QCOMPARE(received.size(), messages);
        }
    }

    // A name arrives as it was handed over. Past U+1F47F an emoji's second UTF-16 half lies in
    // U+DC80..U+DCFF, where a byte that is not UTF-8 is carried.
    void namesComeThroughWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("just before the carried bytes' range") << "/v/👿.mkv";
        QTest::newRow("U+1F480, the range's first") << "/v/💀.mkv";
        QTest::newRow("a camera, U+1F4F7") << "/v/📷 假期.mkv";
        QTest::newRow("a byte that is not UTF-8 beside one")
            << QString("/v/📷") + QChar(0xdcff) + ".mkv";
    }

    void namesComeThroughWhole() {
        QFETCH(QString, name);
        auto socketName = uniqueName();
        SingleWindow window(socketName);
        QVERIFY(window.listen());
        QSignalSpy received(&window, &SingleWindow::filesReceived);
        QLocalSocket sender;
        QVERIFY(sendWithoutWaiting(sender, socketName, {name, "/v/a.mkv"}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), (QStringList{name, "/v/a.mkv"}));
    }

    // Senders of this user that would exhaust the window: many connections held open, or many
    // messages begun and never ended. The window holds a few, for a few seconds, cuts off the
    // rest, and a sender that then comes is heard.
    void aFloodOfSendersLeavesTheWindowListening_data() {
        QTest::addColumn<int>("senders");
        QTest::addColumn<int>("bytesEach"); // of a message that says it holds 1 MiB
        QTest::addColumn<int>("mostHeard"); // senders the window still holds
        QTest::newRow("connections held open") << 300 << 0 << kMostHandOverConnections;
        QTest::newRow("unfinished messages of 900 KB")
            << 30 << 900 * 1024 << int(kMostHeldHandOverBytes / (900 * 1024)) + 1;
    }

    void aFloodOfSendersLeavesTheWindowListening() {
        QFETCH(int, senders);
        QFETCH(int, bytesEach);
        QFETCH(int, mostHeard);
        auto name = uniqueName();
        SingleWindow window(name);
        QVERIFY(window.listen());
        QSignalSpy received(&window, &SingleWindow::filesReceived);
        std::vector<std::unique_ptr<QLocalSocket>> flood;
        QByteArray unfinished("\x00\x10\x00\x00", 4);
        unfinished += QByteArray(bytesEach, 'a');
        for (int i = 0; i < senders; ++i) {
            flood.push_back(std::make_unique<QLocalSocket>());
            flood.back()->connectToServer(name);
            if (bytesEach > 0 && flood.back()->waitForConnected(1000)) {
                flood.back()->write(unfinished);
                flood.back()->waitForBytesWritten(1000);
            }
            QCoreApplication::processEvents();
        }
        auto stillHeard = [&] {
            QCoreApplication::processEvents();
            return std::count_if(flood.begin(), flood.end(), [](const auto& socket) {
                return socket->state() == QLocalSocket::ConnectedState;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(stillHeard() <= mostHeard, 10000);
        // Those it holds are let go in a few seconds.
        QTRY_COMPARE_WITH_TIMEOUT(stillHeard(), 0, kHandOverConnectionMilliseconds + 5000);
        QLocalSocket sender;
        QVERIFY(sendWithoutWaiting(sender, name, {"/v/a.mkv"}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), QStringList{"/v/a.mkv"});
    }

#ifndef _WIN32
    void theSocketLivesInAPrivateFolder_data() {
        QTest::addColumn<int>("runtime");      // the runtime folder's mode; -1: none named
        QTest::addColumn<QString>("fallback"); // "none", "planted" (another user's), "open"
        QTest::addColumn<QString>("expected"); // "runtime", "fallback" or "nothing"
        QTest::newRow("the runtime folder") << 0700 << "none"
                                            << "runtime";
        QTest::newRow("no runtime folder") << -1 << "none"
                                           << "fallback";
        QTest::newRow("a runtime folder others enter") << 0777 << "none"
                                                       << "fallback";
        // The group is others too: one that may list the folder, or only pass through it to a
        // name it knows, could reach the socket.
        QTest::newRow("a runtime folder the group enters") << 0750 << "none"
                                                           << "fallback";
        QTest::newRow("a runtime folder the group passes through") << 0710 << "none"
                                                                   << "fallback";
        QTest::newRow("a fallback of another user") << -1 << "planted"
                                                    << "nothing";
        QTest::newRow("a fallback others enter") << -1 << "open"
                                                 << "nothing";
    }

    void theSocketLivesInAPrivateFolder() {
        QFETCH(int, runtime);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The rows change where temporary files go: each gives the places back as it found them.
        EnvironmentVariable temporaryVariable("TMPDIR");
        EnvironmentVariable runtimeVariable("XDG_RUNTIME_DIR");
        auto runtimeFolder = folder.filePath("run");
        auto temporary = folder.filePath("tmp");
        QVERIFY(QDir().mkpath(runtimeFolder) && QDir().mkpath(temporary));
        QVERIFY(::chmod(QFile::encodeName(runtimeFolder).constData(),
                        runtime < 0 ? 0700 : static_cast<mode_t>(runtime)) == 0);
        auto ownFallback = temporary + "/ziduravev-" + QString::number(::geteuid());
        if (fallback != "none") {
            QVERIFY(QDir().mkpath(ownFallback));
            QVERIFY(::chmod(QFile::encodeName(ownFallback).constData(), 0777) == 0);
        }
        if (fallback == "planted") {
            if (::geteuid() != 0)
                QSKIP("planting a folder of another user needs root");
            QVERIFY(::chown(QFile::encodeName(ownFallback).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(ownFallback).constData(), 0700) == 0);
        }
        temporaryVariable.set(QFile::encodeName(temporary));
        if (runtime < 0)
            runtimeVariable.unset();
        else
            runtimeVariable.set(QFile::encodeName(runtimeFolder));

        auto path = handOverSocketPath();
        if (expected == "nothing") {
            QCOMPARE(path, QString());
            return;
        }
        QCOMPARE(QFileInfo(path).path(), expected == "runtime" ? runtimeFolder : ownFallback);
        QVERIFY(isPrivateFolder(QFileInfo(path).path()));
        SingleWindow window(path);
        QVERIFY(window.listen());
        QSignalSpy received(&window, &SingleWindow::filesReceived);
        QVERIFY(SingleWindow::handOver(path, {"/v/a.mkv"}));
        QTRY_COMPARE(received.size(), 1);
    }
#else
    // A folder is private when it is this user's and its access list lets nobody else (but the
    // system and the administrators, as root elsewhere) list, enter, read or write it.
    void aPrivateFolderLetsNobodyElseIn_data() {
        QTest::addColumn<QString>("access"); // the folder's access list, "%1" for this user
        // What of it concerns others, as the folder's own list must then show it; empty: none.
        QTest::addColumn<QString>("others");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("this user's alone") << "D:P(A;;FA;;;%1)"
                                           << "" << true;
        QTest::newRow("the administration's too") << "D:P(A;;FA;;;%1)(A;;FA;;;SY)(A;;FA;;;BA)"
                                                  << "" << true;
        QTest::newRow("everybody sees that it is there") << "D:P(A;;FA;;;%1)(A;;0x100080;;;WD)"
                                                         << ";;;WD)" << true;
        QTest::newRow("everybody may list it") << "D:P(A;;FA;;;%1)(A;;FR;;;WD)"
                                               << ";;;WD)" << false;
        QTest::newRow("everybody may add to it") << "D:P(A;;FA;;;%1)(A;;FW;;;WD)"
                                                 << ";;;WD)" << false;
        QTest::newRow("the users may do anything") << "D:P(A;;FA;;;%1)(A;;FA;;;BU)"
                                                   << ";;;BU)" << false;
        QTest::newRow("no access list") << "D:NO_ACCESS_CONTROL"
                                        << "D:NO_ACCESS_CONTROL" << false;
    }

    void aPrivateFolderLetsNobodyElseIn() {
        QFETCH(QString, access);
        QFETCH(QString, others);
        QFETCH(bool, isPrivate);
        QTemporaryDir parent;
        auto folder = QDir::toNativeSeparators(parent.filePath("private"));
        SecuredBy security(QString(access).replace("%1", thisUserSid()));
        QVERIFY(security.isValid());
        QVERIFY(::CreateDirectoryW(folder.toStdWString().c_str(), security.attributes()));
        // Wine keeps a folder's access list as its Unix mode: what the mode cannot hold is lost.
        if (!accessListOf(folder).contains(others))
            QSKIP("this system keeps no such access list on a folder");
        QCOMPARE(isPrivateFolder(folder), isPrivate);
    }

    void aFileIsNoPrivateFolder() {
        QTemporaryDir parent;
        auto file = parent.filePath("file");
        QVERIFY(writeFile(file, "x"));
        QVERIFY(!isPrivateFolder(file));
        QVERIFY(!isPrivateFolder(parent.filePath("missing")));
    }
#endif

    // Files meant for the window on one display never reach one on another; no files at all
    // ask the running window to come forward.
    void eachDisplayHasItsWindowAndNoFilesRaiseIt() {
        EnvironmentVariable displayVariable("DISPLAY");
        EnvironmentVariable waylandVariable("WAYLAND_DISPLAY");
        auto placeFor = [&](const char* x11, const char* wayland) {
            displayVariable.set(x11);
            waylandVariable.set(wayland);
            return QFileInfo(handOverSocketPath()).fileName();
        };
#ifdef _WIN32
        // The session's window, whatever the environment says.
        DWORD session = 0;
        QVERIFY(::ProcessIdToSessionId(::GetCurrentProcessId(), &session));
        QVERIFY(placeFor(":1", "").endsWith("-" + QString::number(session)));
        QCOMPARE(placeFor(":2", "wayland-0"), placeFor("", ""));
#else
        QCOMPARE(placeFor(":1", ""), "ziduravev-window-_1");
        QCOMPARE(placeFor(":2.0", ""), "ziduravev-window-_2_0");
        QCOMPARE(placeFor(":1", "wayland-0"), "ziduravev-window-wayland_0");
        QCOMPARE(placeFor("", ""), "ziduravev-window");
#endif

#ifdef _WIN32
        // Wine's pipes hold no bytes until the reader reads, and here the reader is this thread.
        QSKIP("a hand-over to a window of the same thread needs a pipe that buffers");
#endif
        QTemporaryDir folder;
        SingleWindow window(folder.filePath("w"));
        QVERIFY(window.listen());
        QSignalSpy received(&window, &SingleWindow::filesReceived);
        QVERIFY(SingleWindow::handOver(folder.filePath("w"), {}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), QStringList());
    }

#ifdef __linux__
    // Another user listens under the window's name: it hears nothing, and this user's window
    // opens and takes the name where it can.
    void aListenerOfAnotherUserGetsNothing() {
        if (::geteuid() != 0)
            QSKIP("a listener of another user needs root to start");
        // The system's Python: one under this user's home may be closed to another user.
        const QString python = "/usr/bin/python3";
        if (!QFileInfo::exists(python))
            QSKIP("no /usr/bin/python3 to listen as another user");
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
        auto name = shared.filePath("window");
        auto heard = shared.filePath("heard");
        QProcess planted;
        planted.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", python, "-c",
                                  "import socket, sys\n"
                                  "s = socket.socket(socket.AF_UNIX)\n"
                                  "s.bind(sys.argv[1]); s.listen()\n"
                                  "open(sys.argv[2], 'wb').close()\n"
                                  "while True:\n"
                                  "    c, _ = s.accept()\n"
                                  "    open(sys.argv[2], 'ab').write(c.recv(65536))\n"
                                  "    c.close()\n",
                                  name, heard});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(heard), 10000);

        QVERIFY(!SingleWindow::handOver(name, {"/home/me/tax papers.pdf"}));
        SingleWindow window(name);
        QVERIFY(window.listen()); // a folder where this user may remove the planted name
        QSignalSpy received(&window, &SingleWindow::filesReceived);
        QVERIFY(SingleWindow::handOver(name, {"/home/me/a.mkv"}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(fileBytes(heard), QByteArray());
        planted.kill();
        planted.waitForFinished(5000);
    }
#endif
};

QTEST_MAIN(HandOverTest)
#include "HandOverTest.moc"
