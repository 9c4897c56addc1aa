#pragma once

#include "ConversionOutcome.h"
#include "ConverterProcess.h"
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
    ConverterProcess process(converter, source, wantedTarget, options);
    std::optional<ConversionOutcome> outcome;
    // A real event loop, as the program has: it wakes on output at once, where qWaitFor naps.
    QEventLoop loop;
    QObject::connect(&process, &ConverterProcess::finished, [&](const ConversionOutcome& ended) {
        outcome = ended;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    process.start();
    loop.exec();
    if (writtenTarget)
        *writtenTarget = process.target();
    return outcome;
}

} // namespace ziduravev::test
