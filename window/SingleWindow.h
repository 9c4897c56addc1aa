#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace ziduravev {

// One window per user: `ziduravev --window FILE...` hands its files to the window that already
// runs, over a local socket only this user can open, instead of opening a second window.
class SingleWindow final : public QObject {
    Q_OBJECT

public:
    // The socket's name: the user's own (ZIDURAVEV_WINDOW_NAME overrides it, for tests).
    static QString defaultName();

    explicit SingleWindow(QString name = defaultName(), QObject* parent = nullptr);

    // Hands the files to a running window; false when there is none.
    static bool handOver(const QString& name, const QStringList& files);
    // Takes over the name, also from a window that ended without giving it back.
    bool listen();

Q_SIGNALS:
    void filesReceived(const QStringList& files);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace ziduravev
