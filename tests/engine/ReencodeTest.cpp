// Re-encoding what MP4 cannot hold, with the real FFmpeg: what MP4 holds is still copied bit
// for bit, lossless sound stays lossless, and every re-encoded track is named.
#include "EngineTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

class ReencodeTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString ffmpeg_;

private Q_SLOTS:
    void initTestCase() {
        ffmpeg_ = realFfmpegPath();
        if (ffmpeg_.isEmpty())
            QSKIP("FFmpeg is not installed");
    }

    void cleanup() {
        QDir(folder_.path()).removeRecursively();
        QDir().mkpath(folder_.path());
    }

    void encodesOnlyWhatMp4CannotHold_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QStringList>("streams");
        QTest::addColumn<bool>("sameVideo"); // the picture copied, bit for bit
        QTest::addColumn<bool>("sameSound"); // the sound copied or decoding to the same samples
        QTest::newRow("vp8 vorbis")
            << int(ClipKind::WebmVp8) << "vp8.webm"
            << QStringList{"已重新编码：视频轨 #0:0 vp8 → h264"}
            << QStringList{"video h264 und", "audio vorbis und"} << false << true;
        QTest::newRow("h264 flac")
            << int(ClipKind::MkvH264Flac) << "flac.mkv"
            << QStringList{"已重新编码：音轨 #0:1 flac → alac（无损）"}
            << QStringList{"video h264 und", "audio alac und"} << true << true;
        QTest::newRow("mjpeg pcm")
            << int(ClipKind::AviMjpegPcm) << "pcm.avi"
            << QStringList{"已重新编码：音轨 #0:1 pcm_s16le → alac（无损）"}
            << QStringList{"video mjpeg und", "audio alac und"} << true << true;
        QTest::newRow("wmv2 wmav2")
            << int(ClipKind::WmvWmv2) << "old.wmv"
            << QStringList{"已重新编码：视频轨 #0:0 wmv2 → h264",
                           "已重新编码：音轨 #0:1 wmav2 → aac"}
            << QStringList{"video h264 und", "audio aac und"} << false << false;
    }

    void encodesOnlyWhatMp4CannotHold() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, notes);
        QFETCH(QStringList, streams);
        QFETCH(bool, sameVideo);
        QFETCH(bool, sameSound);
        auto source = folder_.filePath(name);
        QVERIFY(makeClip(source, static_cast<ClipKind>(kind)));
        auto target = source.left(source.lastIndexOf('.')) + ".mp4";

        // Without the option the file still fails, as before.
        auto lossless = convertOnce(ffmpeg_, source, target);
        QVERIFY(lossless && !lossless->succeeded);

        auto outcome = convertOnce(ffmpeg_, source, target, nullptr, {.reencode = true});
        QVERIFY(outcome);
        QVERIFY2(outcome->succeeded, qPrintable(outcome->wholeReason + "\n" + outcome->lastLines));
        QCOMPARE(outcome->notes, notes);
        QCOMPARE(streamsOf(target), streams);
        if (sameVideo)
            QCOMPARE(streamMd5(target, "0:v:0"), streamMd5(source, "0:v:0"));
        else
            QVERIFY(!decodedVideoMd5(target).isEmpty());
        if (sameSound)
            QCOMPARE(decodedAudioMd5(target), decodedAudioMd5(source));
        else
            QVERIFY(audioPacketCount(target) > 0);
    }
};

QTEST_GUILESS_MAIN(ReencodeTest)
#include "ReencodeTest.moc"
