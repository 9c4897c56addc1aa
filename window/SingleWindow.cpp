#include "SingleWindow.h"

#include "HandOverMessages.h"
#include "HandOverPlace.h"
#include "NativePath.h"
#include "SocketPeer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace ziduravev {
namespace {

constexpr int kHandOverMilliseconds = 2000;

bool connectsToThisUser(QLocalSocket& socket, const QString& name) {
    socket.connectToServer(name);
    return socket.waitForConnected(kHandOverMilliseconds) &&
           peerIsThisUser(socket.socketDescriptor());
}

} // namespace

QString SingleWindow::defaultName() {
    auto forTests = qEnvironmentVariable("ZIDURAVEV_WINDOW_NAME");
    if (!forTests.isEmpty())
        return forTests;
    return handOverSocketPath();
}

SingleWindow::SingleWindow(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (auto* socket = server_->nextPendingConnection())
            take(socket);
    });
}

SingleWindow::~SingleWindow() {
    // The sockets go with the server, their child: none may reach a reader that is gone.
    for (auto& [socket, reader] : readers_)
        socket->disconnect(this);
}

void SingleWindow::take(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (static_cast<int>(readers_.size()) >= kMostHandOverConnections ||
        !peerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto& reader = readers_[socket];
    reader = std::make_unique<HandOverReader>();
    socket->setReadBufferSize(64 * 1024);
    connect(socket, &QObject::destroyed, this, [this, socket] {
        readers_.erase(socket);
        // Qt closes the server when it cannot accept (no descriptor left): a place is free now.
        if (!server_->isListening())
            listen();
    });
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, &reader = *reader] { readFrom(socket, reader); });
    // A sender writes its message and goes; one that lingers is cut off.
    QTimer::singleShot(kHandOverConnectionMilliseconds, socket, [socket] { socket->abort(); });
}

std::size_t SingleWindow::heldBytes() const {
    std::size_t held = 0;
    for (const auto& [socket, reader] : readers_)
        held += reader->heldBytes();
    return held;
}

void SingleWindow::readFrom(QLocalSocket* socket, HandOverReader& reader) {
    auto bytes = socket->readAll();
    for (const auto& message :
         reader.feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
        QStringList files;
        for (const auto& path : message)
            files.append(pathFromNative(QByteArrayView(path)));
        Q_EMIT filesReceived(files);
    }
    // A sender that breaks the rules, or would make the window hold too much, is heard no more.
    if (reader.failed() || heldBytes() > kMostHeldHandOverBytes)
        socket->abort();
}

bool SingleWindow::handOver(const QString& name, const QStringList& files) {
    if (name.isEmpty())
        return false;
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(nativeFromPath(file).toStdString());
    auto message = handOverMessage(paths);
    QLocalSocket socket;
    if (message.empty() || !connectsToThisUser(socket, name))
        return false;
    socket.write(message.data(), static_cast<qint64>(message.size()));
    socket.flush();
    bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kHandOverMilliseconds);
    socket.disconnectFromServer();
    return written;
}

bool SingleWindow::listen() {
    if (name_.isEmpty())
        return false;
    if (server_->listen(name_))
        return true;
    // The name may be left over from a window that ended without giving it back; a window of
    // this user that answers keeps it.
    QLocalSocket probe;
    if (connectsToThisUser(probe, name_))
        return false;
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

} // namespace ziduravev
