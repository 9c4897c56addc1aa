#include "ProgramIcon.h"

// The pictures live in this static library's resources, which the linker drops unless something
// asks for them by name. Q_INIT_RESOURCE must be called outside any namespace.
static void loadResources() {
    Q_INIT_RESOURCE(resources);
}

namespace ziduravev {

QIcon programIcon() {
    loadResources();
    QIcon icon;
    for (const auto* size : {"48", "128", "256"})
        icon.addFile(QStringLiteral(":/icon-%1.png").arg(QLatin1String(size)));
    return icon;
}

} // namespace ziduravev
