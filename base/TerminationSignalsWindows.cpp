#include "TerminationSignals.h"

#include <QMetaObject>
#include <csignal>
#include <mutex>
#include <windows.h>

namespace ziduravev {
namespace {

// Once the handler returns from the console's closing (or the user's logging off, the system's
// shutting down), Windows ends the program at once; it waits this long at most, and Windows
// itself a few seconds, for the program to stop its converters, remove their files and exit.
constexpr DWORD kCloseGraceMilliseconds = 10000;

std::mutex listenerMutex;
TerminationSignals* listener = nullptr;

// The POSIX signal of the same meaning, which the exit status is made from as there.
int signalNumberOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGBREAK;
    default:
        return SIGTERM;
    }
}

// Called on a thread the system starts for the event: the number goes to the listener's own
// thread, queued, and only while the listener lives.
BOOL WINAPI handleConsoleEvent(DWORD event) {
    {
        std::lock_guard lock(listenerMutex);
        if (listener == nullptr)
            return FALSE;
        QMetaObject::invokeMethod(
            listener,
            [receiver = listener, number = signalNumberOf(event)] {
                Q_EMIT receiver->received(number);
            },
            Qt::QueuedConnection);
    }
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        ::Sleep(kCloseGraceMilliseconds); // the program's exit ends this thread sooner
    return TRUE;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    {
        std::lock_guard lock(listenerMutex);
        listener = this;
    }
    ::SetConsoleCtrlHandler(handleConsoleEvent, TRUE);
}

TerminationSignals::~TerminationSignals() {
    ::SetConsoleCtrlHandler(handleConsoleEvent, FALSE);
    std::lock_guard lock(listenerMutex);
    if (listener == this)
        listener = nullptr;
}

} // namespace ziduravev
