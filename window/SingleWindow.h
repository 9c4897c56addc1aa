#pragma once

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace ziduravev {

class HandOverReader;

// What the window holds for senders at once, whatever they send: a few connections, each for a
// few seconds, and a few messages' bytes in all. A sender past these is cut off; the window goes
// on listening.
inline constexpr int kMostHandOverConnections = 8;
inline constexpr int kHandOverConnectionMilliseconds = 5000;
inline constexpr std::size_t kMostHeldHandOverBytes = 3 * 1024 * 1024;

// One window per user: `ziduravev --window FILE...` hands its files to the window that already
// runs, over a local socket in a folder only this user can enter (see HandOverPlace), instead
// of opening a second window. Both ends check that the other runs as this user.
class SingleWindow final : public QObject {
    Q_OBJECT

public:
    // The socket's name: the user's own (ZIDURAVEV_WINDOW_NAME overrides it, for tests); empty
    // when there is no private place for it.
    static QString defaultName();

    explicit SingleWindow(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleWindow() override;

    // Hands the files to a running window of this user; false when there is none (a listener
    // of another user gets nothing), or the files do not fit one message.
    static bool handOver(const QString& name, const QStringList& files);
    // Takes over the name, also from a window that ended without giving it back, or from a
    // listener of another user where the name can be taken from it.
    bool listen();

Q_SIGNALS:
    void filesReceived(const QStringList& files);

private:
    void take(QLocalSocket* socket);
    void readFrom(QLocalSocket* socket, HandOverReader& reader);
    std::size_t heldBytes() const;

    QString name_;
    QLocalServer* server_ = nullptr;
    std::map<QLocalSocket*, std::unique_ptr<HandOverReader>> readers_;
};

} // namespace ziduravev
