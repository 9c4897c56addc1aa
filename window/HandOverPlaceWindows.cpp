#include "HandOverPlace.h"

#include <QFileInfo>
#include <windows.h>

namespace ziduravev {

bool isPrivateFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

QString handOverSocketPath() {
    // A named pipe, made by QLocalServer for this user alone. Pipes are seen from every
    // session of the machine: one window a session, as one a display elsewhere.
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return QStringLiteral("ziduravev-window-") + qEnvironmentVariable("USERNAME") +
           QLatin1Char('-') + QString::number(session);
}

} // namespace ziduravev
