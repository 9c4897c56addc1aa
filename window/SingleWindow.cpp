#include "SingleWindow.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

namespace ziduravev {
namespace {

constexpr int kHandOverMilliseconds = 2000;

} // namespace

QString SingleWindow::defaultName() {
    auto forTests = qEnvironmentVariable("ZIDURAVEV_WINDOW_NAME");
    if (!forTests.isEmpty())
        return forTests;
    auto user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return QStringLiteral("ziduravev-window-") + user;
}

SingleWindow::SingleWindow(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (auto* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream stream(socket);
                stream.startTransaction();
                QStringList files;
                stream >> files;
                if (stream.commitTransaction())
                    Q_EMIT filesReceived(files);
            });
        }
    });
}

bool SingleWindow::handOver(const QString& name, const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kHandOverMilliseconds))
        return false;
    QDataStream stream(&socket);
    stream << files;
    socket.flush();
    bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kHandOverMilliseconds);
    socket.disconnectFromServer();
    return written;
}

bool SingleWindow::listen() {
    if (server_->listen(name_))
        return true;
    // The name may be left over from a window that ended without giving it back; a window
    // that answers keeps it.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(kHandOverMilliseconds))
        return false;
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

} // namespace ziduravev
