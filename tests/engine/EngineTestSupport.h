#pragma once

#include "Conversion.h"
#include "ConversionOutcome.h"
#include "ResultPlacement.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

namespace ziduravev::test {

// Whether the program's move to the trash takes a file here (Wine has no trash; nor has a user
// whose data folder cannot be made).
inline bool systemHasTrash() {
    QTemporaryDir folder;
    auto probe = folder.filePath(QStringLiteral("trash-probe"));
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    auto trashing = moveToTrash(probe);
    if (trashing.fate == Trashing::Fate::Trashed)
        QFile::remove(trashing.path);
    return trashing.fate == Trashing::Fate::Trashed;
}

// Runs one conversion on this thread's event loop until it has ended.
inline std::optional<ConversionOutcome> convertOnce(const QString& converter, const QString& source,
                                                    const QString& wantedTarget,
                                                    QString* writtenTarget = nullptr,
                                                    ConversionOptions options = {}) {
    Conversion conversion(converter, source, wantedTarget, options);
    std::optional<ConversionOutcome> outcome;
    // A real event loop, as the program has: it wakes on output at once, where qWaitFor naps.
    QEventLoop loop;
    QObject::connect(&conversion, &Conversion::finished, [&](const ConversionOutcome& ended) {
        outcome = ended;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    conversion.start();
    loop.exec();
    if (writtenTarget)
        *writtenTarget = conversion.target();
    return outcome;
}

} // namespace ziduravev::test
