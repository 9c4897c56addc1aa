#include "DesktopReport.h"

#ifdef ZIDURAVEV_WITH_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QVariantMap>
#include <optional>
#endif

namespace ziduravev {

#ifdef ZIDURAVEV_WITH_DBUS
namespace {

// The session bus, when the session has one. Without an address Qt would try to start a bus
// of its own (X11 autolaunch): only a bus that is there is used.
std::optional<QDBusConnection> sessionBus() {
    static const bool sessionHasBus = [] {
        auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
               (!runtime.isEmpty() &&
                QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus"))));
    }();
    if (!sessionHasBus)
        return std::nullopt;
    auto bus = QDBusConnection::sessionBus(); // Qt keeps the one connection
    return bus.isConnected() ? std::optional(bus) : std::nullopt;
}

} // namespace

void DesktopReport::showProgress(double share) {
    auto bus = sessionBus();
    if (!bus)
        return;
    auto update = QDBusMessage::createSignal(QStringLiteral("/io/github/ziduravev/Ziduravev"),
                                             QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                             QStringLiteral("Update"));
    QVariantMap properties{{QStringLiteral("progress-visible"), share >= 0}};
    if (share >= 0)
        properties.insert(QStringLiteral("progress"), std::min(share, 1.0));
    update << QString::fromLatin1(kApplicationUri) << properties;
    bus->send(update);
}

void DesktopReport::notify(const QString& summary, const QString& body) {
    auto bus = sessionBus();
    if (!bus)
        return;
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                               QStringLiteral("/org/freedesktop/Notifications"),
                                               QStringLiteral("org.freedesktop.Notifications"),
                                               QStringLiteral("Notify"));
    // Sent without waiting for the answer: a missing notification service costs nothing.
    call << QStringLiteral("ziduravev") << 0u << QStringLiteral("io.github.ziduravev.Ziduravev")
         << summary << body << QStringList() << QVariantMap() << -1;
    bus->send(call);
}

#else

// Not yet shown on other desktops (the Windows task bar's progress is still to come).
void DesktopReport::showProgress(double) {}
void DesktopReport::notify(const QString&, const QString&) {}

#endif

} // namespace ziduravev
