#include "SingleWindow.h"

#include "HandOverMessages.h"
#include "HandOverPlace.h"
#include "NativePath.h"
#include "SocketPeer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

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
        while (auto* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                continue;
            }
            readFrom(socket);
        }
    });
}

void SingleWindow::readFrom(QLocalSocket* socket) {
    auto reader = std::make_shared<HandOverReader>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
        auto bytes = socket->readAll();
        for (const auto& message :
             reader->feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
            QStringList files;
            for (const auto& path : message)
                files.append(pathFromNative(QByteArrayView(path)));
            Q_EMIT filesReceived(files);
        }
        if (reader->failed())
            socket->abort(); // a sender that breaks the rules is heard no more
    });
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
