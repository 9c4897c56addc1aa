#pragma once

#include <QObject>

class QSocketNotifier;

namespace ziduravev {

// Turns SIGINT, SIGTERM, SIGHUP and SIGPIPE into a Qt signal on the event loop, so that a program
// stopped from the terminal can stop its converters and remove their files before it exits. Does
// nothing on platforms without POSIX signals.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace ziduravev
