#pragma once

#include <QObject>

class QSocketNotifier;

namespace ziduravev {

// Turns SIGINT, SIGTERM, SIGHUP and SIGPIPE into a Qt signal on the event loop, so that a program
// stopped from the terminal can stop its converters and remove their files before it exits. On
// Windows the console's Ctrl+C, Ctrl+Break and closing (and the user's logging off, the system's
// shutting down) arrive as SIGINT, SIGBREAK and SIGTERM.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr; // POSIX: the signals' numbers arrive through it
};

} // namespace ziduravev
