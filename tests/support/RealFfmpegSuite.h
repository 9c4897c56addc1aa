#pragma once

#include "TestSupport.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

namespace ziduravev::test {

// The base of a suite that runs the real FFmpeg: skipped as a whole where FFmpeg is not
// installed, each test in an empty folder (also after one that failed half-way), and the clips
// made with made() kept there for the suite's later tests.
class RealFfmpegSuite : public QObject {
    Q_OBJECT

protected:
    QTemporaryDir folder_;
    QString ffmpeg_;

    QString path(const QString& name) const { return folder_.filePath(name); }
    // A clip in the folder, made by the first test that asks for it; empty when FFmpeg failed.
    QString made(ClipKind kind, const QString& name);

private Q_SLOTS:
    void initTestCase();
    void cleanup();

private:
    QStringList made_;
};

} // namespace ziduravev::test
