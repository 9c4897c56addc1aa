/*
 * Answers whether a session's Wayland or X11 display accepts a connection, without speaking its
 * protocol. The display name is parsed into a local socket path or a host and port, and a connect
 * attempt decides, with a bounded wait over TCP.
 */
#include "DisplayProbe.h"

#include <QFile>
#include <QStringList>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ziduravev {
namespace {

constexpr int kConnectMilliseconds = 1000;

// A socket that closes itself.
class Socket final {
public:
    // On failure fd_ is -1, which the destructor skips; SOCK_CLOEXEC keeps the descriptor out of
    // child processes.
    explicit Socket(int domain) : fd_(::socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// A path socket, or with `abstract` one in Linux's abstract namespace (as X servers offer).
bool connectsLocally(const QByteArray& path, bool abstract) {
    Socket socket(AF_UNIX);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    auto offset = abstract ? 1 : 0;
    // Longer names are refused before copying: with the abstract offset, or with room for a path's
    // closing zero byte, the name must fit in sun_path.
    if (socket.fd() < 0 || path.size() + offset >= static_cast<int>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
    // An abstract name's length is counted exactly, with no terminator; a path's length includes
    // its closing zero byte.
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                         (abstract ? 0 : 1));
    return ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

bool connectsOverTcp(const QByteArray& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool connected = false;
    for (auto* entry = found; entry && !connected; entry = entry->ai_next) {
        Socket socket(entry->ai_family);
        if (socket.fd() < 0)
            continue;
        ::fcntl(socket.fd(), F_SETFL, ::fcntl(socket.fd(), F_GETFL) | O_NONBLOCK);
        // Non-blocking, so a host that does not answer gives EINPROGRESS instead of the system's
        // long connect timeout.
        if (::connect(socket.fd(), entry->ai_addr, entry->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd waiting{socket.fd(), POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            // A socket that turns writable within the wait with SO_ERROR zero is connected; a poll
            // timeout returns 0, and this address fails.
            connected = ::poll(&waiting, 1, kConnectMilliseconds) == 1 &&
                        ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                        error == 0;
        }
    }
    ::freeaddrinfo(found);
    return connected;
}

bool x11Answers(const QString& display) {
    // [protocol/][host]:number[.screen]
    auto colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    auto host = display.left(colon);
    if (auto slash = host.indexOf(QLatin1Char('/')); slash >= 0)
        host = host.mid(slash + 1);
    bool ok = false;
    // The screen after a dot is dropped: "tcp/host:10.0" gives host "host" and display 10, so port
    // 6010.
    auto number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok || number < 0)
        return false;
    if (host.isEmpty() || host == QStringLiteral("unix")) {
        auto path = QByteArray("/tmp/.X11-unix/X") + QByteArray::number(number);
        return connectsLocally(path, true) || connectsLocally(path, false);
    }
    return connectsOverTcp(host.toUtf8(), 6000 + number);
}

bool waylandAnswers(const QString& display, const QString& runtimeFolder) {
    if (display.startsWith(QLatin1Char('/')))
        return connectsLocally(QFile::encodeName(display), false);
    // A relative name needs the runtime folder; without one it cannot answer.
    return !runtimeFolder.isEmpty() &&
           connectsLocally(QFile::encodeName(runtimeFolder + QLatin1Char('/') + display), false);
}

} // namespace

bool displayReachable(const QString& x11Display, const QString& waylandDisplay,
                      const QString& runtimeFolder) {
    // Wayland is tried first; either one answering is enough, and empty names are not tried.
    return (!waylandDisplay.isEmpty() && waylandAnswers(waylandDisplay, runtimeFolder)) ||
           (!x11Display.isEmpty() && x11Answers(x11Display));
}

} // namespace ziduravev
