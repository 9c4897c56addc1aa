// The result read back, with the real FFmpeg: a full disk, a half-downloaded source, a phone's
// recording date, a file of the user's at the target, permissions, and running twice.
#include "EngineTestSupport.h"
#include "RealFfmpegSuite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

class ReadBackTest : public RealFfmpegSuite {
    Q_OBJECT

private Q_SLOTS:
    // FFmpeg 5.1 may exit 0 after its trailer failed: the result is read, not believed.
    void aFullDiskIsAFailureThatKeepsTheEarlierResult() {
        auto disk = path("disk");
        QVERIFY(QDir().mkpath(disk));
        auto clip = path("clip.mkv");
        QVERIFY(makeClip(clip, ClipKind::MkvH264Aac, 8));
        auto size = QFileInfo(clip).size();
        // Room for the source, an earlier result and less than a second copy.
        auto kilobytes = QString::number((size + size / 2) / 1024 + 64);
        if (!runsCleanly("mount", {"-t", "tmpfs", "-o", "size=" + kilobytes + "k", "tmpfs", disk}))
            QSKIP("cannot mount a small disk here (needs root)");
        auto unmount = qScopeGuard([&] { runsCleanly("umount", {disk}); });
        QVERIFY(QFile::copy(clip, disk + "/clip.mkv"));
        QVERIFY(writeFile(disk + "/clip.mp4", "the earlier result"));

        auto outcome = convertOnce(ffmpeg_, disk + "/clip.mkv", disk + "/clip.mp4");
        QVERIFY(outcome);
        QVERIFY(!outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("磁盘已满"));
        QCOMPARE(fileBytes(disk + "/clip.mp4"), QByteArray("the earlier result"));
        QCOMPARE(filesIn(disk), (QStringList{"clip.mkv", "clip.mp4"}));
    }

    void aHalfDownloadedSourceSaysBothLengths() {
        auto whole = path("whole.mkv");
        QVERIFY(makeClip(whole, ClipKind::MkvH264Aac, 10));
        auto bytes = fileBytes(whole);
        QVERIFY(writeFile(path("half.mkv"), bytes.left(bytes.size() / 2)));
        auto outcome = convertOnce(ffmpeg_, path("half.mkv"), path("half.mp4"));
        QVERIFY(outcome && outcome->succeeded);
        QVERIFY(outcome->hasNotes());
        QVERIFY2(outcome->notes.last().contains(QRegularExpression(
                     "^源文件不完整：结果 [3-6]\\.\\d\\d 秒，源文件标称 10\\.\\d\\d 秒$")),
                 qPrintable(outcome->notes.join('\n')));
        // The whole file converts without a word.
        auto full = convertOnce(ffmpeg_, whole, path("whole.mp4"));
        QVERIFY(full && full->succeeded);
        QCOMPARE(full->notes, QStringList());
    }

    void aPhonesRecordingDateAndPlaceGoAlong() {
        auto source = path("phone.mov");
        QVERIFY(makeClip(source, ClipKind::MovDated));
        auto outcome = convertOnce(ffmpeg_, source, path("phone.mp4"));
        QVERIFY(outcome && outcome->succeeded);
        auto tags = formatTags(path("phone.mp4"));
        QVERIFY2(tags.contains("TAG:creation_time=2010-03-20T10:11:12"), qPrintable(tags));
        QVERIFY(tags.contains("TAG:com.apple.quicktime.location.ISO6709=+35.6586+139.7454/"));
        QVERIFY(tags.contains("TAG:com.apple.quicktime.model=iPhone 12"));
        QCOMPARE(decodedVideoMd5(path("phone.mp4")), decodedVideoMd5(source));
    }

    // A file of the user's at the target goes to the trash; this program's own earlier result of
    // the same source is the same file again and is simply replaced.
    void whatWasAtTheTargetGoesToTheTrashUnlessItIsTheSameResult() {
        auto source = path("holiday.mkv");
        QVERIFY(makeClip(source, ClipKind::MkvH264Aac));
        QVERIFY(writeFile(path("holiday.mp4"), "a video of the user's own"));
        auto first = convertOnce(ffmpeg_, source, path("holiday.mp4"));
        QVERIFY(first && first->succeeded);
        QCOMPARE(first->notes, QStringList{"原有的 holiday.mp4 已移到回收站"});
        QVERIFY(trashHolds(folder_.path(), "holiday.mp4", "a video of the user's own"));
        auto result = fileBytes(path("holiday.mp4"));

        auto again = convertOnce(ffmpeg_, source, path("holiday.mp4"));
        QVERIFY(again && again->succeeded);
        QCOMPARE(again->notes, QStringList());
        QCOMPARE(fileBytes(path("holiday.mp4")), result);
        QCOMPARE(filesIn(folder_.path()), (QStringList{"holiday.mkv", "holiday.mp4"}));
    }

    // A timecode track the muxer writes itself and a cover kept in the metadata are no loss.
    void tracksKeptOutsideTheMappingAreNoLoss() {
        auto lavfi = QStringList{"-v",    "error", "-f",
                                 "lavfi", "-i",    "testsrc=size=160x120:rate=25:duration=1"};
        QVERIFY(runsCleanly(ffmpeg_, lavfi + QStringList{"-c:v", "mpeg4", "-timecode",
                                                         "01:00:00:00", path("timecode.mov")}));
        auto timecode = convertOnce(ffmpeg_, path("timecode.mov"), path("timecode.mp4"));
        QVERIFY(timecode && timecode->succeeded);
        QCOMPARE(timecode->notes, QStringList());
        QVERIFY(streamsOf(path("timecode.mp4")).join(' ').contains("data"));

        QVERIFY(runsCleanly(ffmpeg_, lavfi + QStringList{"-frames:v", "1", path("cover.png")}));
        QVERIFY(runsCleanly(ffmpeg_, lavfi + QStringList{"-c:v", "mpeg4", "-attach",
                                                         path("cover.png"), "-metadata:s:t",
                                                         "mimetype=image/png", path("cover.mkv")}));
        auto cover = convertOnce(ffmpeg_, path("cover.mkv"), path("cover.mp4"), nullptr,
                                 {.keepAllTracks = true});
        QVERIFY(cover && cover->succeeded);
        QCOMPARE(cover->notes, QStringList());
        QCOMPARE(streamsOf(path("cover.mp4")).size(), 2); // the picture and the cover
    }

    void aPrivateSourceGivesAPrivateResultAndAReadOnlyTargetStays() {
        auto source = path("medical.mkv");
        QVERIFY(makeClip(source, ClipKind::MkvH264Aac));
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        auto outcome = convertOnce(ffmpeg_, source, path("medical.mp4"));
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(QFileInfo(path("medical.mp4")).permissions() & 0x7077, // owner, group, other
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A read-only source: its owner may still replace the result later (read by the bits,
        // which an administrator running this sees too).
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
        auto fromReadOnly = convertOnce(ffmpeg_, source, path("sealed.mp4"));
        QVERIFY(fromReadOnly && fromReadOnly->succeeded);
        QCOMPARE(QFileInfo(path("sealed.mp4")).permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
        QVERIFY(QFile::remove(path("sealed.mp4")));

        QVERIFY(writeFile(path("kept.mp4"), "read-only"));
        QVERIFY(QFile::setPermissions(path("kept.mp4"), QFileDevice::ReadOwner |
                                                            QFileDevice::ReadGroup |
                                                            QFileDevice::ReadOther));
        auto refused = convertOnce(ffmpeg_, source, path("kept.mp4"));
        QVERIFY(refused && !refused->succeeded);
        QCOMPARE(refused->reason, QStringLiteral("目标文件只读"));
        QCOMPARE(fileBytes(path("kept.mp4")), QByteArray("read-only"));
        QCOMPARE(filesIn(folder_.path()), (QStringList{"kept.mp4", "medical.mkv", "medical.mp4"}));
    }
};

QTEST_GUILESS_MAIN(ReadBackTest)
#include "ReadBackTest.moc"
