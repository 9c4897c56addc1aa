// Re-encoding what MP4 cannot hold, with the real FFmpeg: what MP4 holds is still copied bit
// for bit, lossless sound stays lossless, and every re-encoded track is named.
#include "EngineTestSupport.h"
#include "RealFfmpegSuite.h"

#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

class ReencodeTest : public RealFfmpegSuite {
    Q_OBJECT

private Q_SLOTS:
    void encodesOnlyWhatMp4CannotHold_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QStringList>("streams");
        QTest::addColumn<bool>("sameVideo"); // the picture copied, bit for bit
        QTest::addColumn<bool>("sameSound"); // the sound copied or decoding to the same samples
        // Vorbis MP4 holds only by FFmpeg's own code, which almost nothing plays: AAC too.
        QTest::newRow("vp8 vorbis")
            << int(ClipKind::WebmVp8) << "vp8.webm"
            << QStringList{"已重新编码：视频轨 #0:0 vp8 → h264",
                           "已重新编码：音轨 #0:1 vorbis → aac"}
            << QStringList{"video h264 und", "audio aac und"} << false << false;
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

    // FFmpeg's own choice: the sound flagged default, not the one with more channels.
    void keepsTheTracksFfmpegWouldKeep() {
        auto source = folder_.filePath("default.mkv");
        QVERIFY(makeClip(source, ClipKind::MkvDefaultSound));
        auto copied = convertOnce(ffmpeg_, source, folder_.filePath("copied.mp4"));
        auto reencoded = convertOnce(ffmpeg_, source, folder_.filePath("reencoded.mp4"), nullptr,
                                     {.reencode = true});
        QVERIFY(copied && copied->succeeded && reencoded && reencoded->succeeded);
        QCOMPARE(streamsOf(copied->writtenPath), (QStringList{"video h264 und", "audio aac eng"}));
        QCOMPARE(streamsOf(reencoded->writtenPath), streamsOf(copied->writtenPath));
        QCOMPARE(reencoded->notes, QStringList{"未复制：音轨 #0:2 ac3 ger"});
        QCOMPARE(copied->notes, reencoded->notes);
    }

    // Two frames a second apart, in a container whose clock says 1,000 a second: two frames,
    // two seconds, and a note of the rate written.
    void aReencodedPictureKeepsItsTime() {
        auto source = folder_.filePath("two.wmv");
        QVERIFY(makeClip(source, ClipKind::WmvTwoFrames));
        auto outcome =
            convertOnce(ffmpeg_, source, folder_.filePath("two.mp4"), nullptr, {.reencode = true});
        QVERIFY(outcome);
        QVERIFY2(outcome->succeeded, qPrintable(outcome->wholeReason + "\n" + outcome->lastLines));
        QCOMPARE(
            outcome->notes,
            (QStringList{
                "已重新编码：视频轨 #0:0 wmv2 → h264",
                "帧率：视频轨 #0:0 wmv2 按每秒 1 帧写入（容器标称的每秒 1000 帧不是画面的帧率）"}));
        auto counted = runProgram("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                              "stream=nb_read_frames,duration", "-of", "csv=p=0",
                                              outcome->writtenPath});
        QCOMPARE(counted.trimmed(), QByteArray("2.000000,2"));
    }
};

QTEST_GUILESS_MAIN(ReencodeTest)
#include "ReencodeTest.moc"
