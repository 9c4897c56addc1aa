/*
 * Backs every real-FFmpeg test with one temporary folder. Clips made through made() are recorded
 * and survive from test to test. cleanup() empties everything else after each test and checks that
 * only those clips remain.
 */
#include "RealFfmpegSuite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace ziduravev::test {

QString RealFfmpegSuite::made(ClipKind kind, const QString& name) {
    auto clip = path(name);
    // An existing file is reused rather than made again. A name is recorded only once, and only
    // after its clip exists.
    if (!QFile::exists(clip) && !makeClip(clip, kind))
        return {};
    if (!made_.contains(name))
        made_ << name;
    return clip;
}

void RealFfmpegSuite::initTestCase() {
    QVERIFY(folder_.isValid());
    ffmpeg_ = realFfmpegPath();
    if (ffmpeg_.isEmpty())
        QSKIP("FFmpeg is not installed");
}

void RealFfmpegSuite::cleanup() {
    QDir folder(folder_.path());
    const auto entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const auto& entry : entries) {
        if (made_.contains(entry.fileName()))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    // The folder is recreated in case a test removed it. The sorted listing must then equal the
    // kept clips exactly, so a file that could not be deleted fails the test.
    QVERIFY(QDir().mkpath(folder_.path()));
    auto kept = made_;
    kept.sort();
    QCOMPARE(filesIn(folder_.path()), kept);
}

} // namespace ziduravev::test
