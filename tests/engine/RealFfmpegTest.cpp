// End to end with the real FFmpeg: clips made at test time, streams compared after conversion.
#include "EngineTestSupport.h"
#include "RealFfmpegSuite.h"

#include <QFile>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

// Every slot works in the suite's folder_ with its ffmpeg_; each outcome from convertOnce is
// checked for presence before any of its fields are read.
class RealFfmpegTest : public RealFfmpegSuite {
    Q_OBJECT

private Q_SLOTS:
    // Two container and codec kinds, plus a name with CJK characters, double quotes and $(x) that
    // must pass through as an ordinary file name.
    void copiesTheStreamsUnchanged_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("mkv h264 aac") << int(ClipKind::MkvH264Aac) << "clip.mkv";
        QTest::newRow("avi mpeg4 mp3") << int(ClipKind::AviMpeg4Mp3) << "clip.avi";
        QTest::newRow("cjk name with quotes") << int(ClipKind::MkvH264Aac) << "视频 \"$(x)\".mkv";
    }

    void copiesTheStreamsUnchanged() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        auto source = folder_.filePath(name);
        QVERIFY(makeClip(source, static_cast<ClipKind>(kind)));
        auto sourceBytes = fileBytes(source);
        // Everything up to the last dot plus .mp4: "clip.avi" gives "clip.mp4", and "视频
        // \"$(x)\".mkv" gives "视频 \"$(x)\".mp4".
        auto target = source.left(source.lastIndexOf('.')) + ".mp4";

        auto outcome = convertOnce(ffmpeg_, source, target);
        QVERIFY(outcome);
        QVERIFY2(outcome->succeeded, qPrintable(outcome->reason + "\n" + outcome->lastLines));
        QCOMPARE(outcome->writtenPath, target);
        // Decoded frames are compared, not bytes; the isEmpty check stops two empty hashes from
        // passing as equal, and the count above zero does the same for the audio comparison.
        QCOMPARE(decodedVideoMd5(target), decodedVideoMd5(source));
        QVERIFY(!decodedVideoMd5(target).isEmpty());
        QCOMPARE(audioPacketCount(target), audioPacketCount(source));
        QVERIFY(audioPacketCount(target) > 0);
        // The conversion must leave the source's bytes untouched.
        QCOMPARE(fileBytes(source), sourceBytes);
        // Nothing but the source and its result: no private folder or temporary file is left.
        QFile::remove(source);
        QFile::remove(target);
        QCOMPARE(filesIn(folder_.path()), QStringList());
    }

    // PCM audio in an AVI is refused. The short reason and the whole reason name the codec and its
    // track, lastLines carry FFmpeg's own error without its banner, and the earlier target and the
    // listing stay as they were.
    void audioMp4CannotHoldFailsAndKeepsTheTarget() {
        auto source = folder_.filePath("pcm.avi");
        auto target = folder_.filePath("pcm.mp4");
        QVERIFY(makeClip(source, ClipKind::AviMpeg4Pcm));
        QVERIFY(writeFile(target, "keep me"));
        auto outcome = convertOnce(ffmpeg_, source, target);
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("编码不支持"));
        QCOMPARE(outcome->wholeReason, QStringLiteral("MP4 不支持音频编码 pcm_s16le（音轨 #0:1）"));
        QVERIFY(outcome->lastLines.contains("codec not currently supported in container"));
        QVERIFY(!outcome->lastLines.contains("configuration:")); // no banner
        QCOMPARE(fileBytes(target), QByteArray("keep me"));
        QCOMPARE(filesIn(folder_.path()), (QStringList{"pcm.avi", "pcm.mp4"}));
    }

    // An empty file gets its own reason; text and a block of one repeated byte are both
    // unrecognised.
    void brokenMediaFailTruthfullyAndLeaveNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << "空文件";
        QTest::newRow("text file") << QByteArray("not a video at all\n").repeated(50) << "无法识别";
        QTest::newRow("random bytes") << QByteArray(4096, '\x9c') << "无法识别";
    }

    // Whatever the broken content, the earlier result and the source keep their bytes and no other
    // file appears.
    void brokenMediaFailTruthfullyAndLeaveNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        auto source = folder_.filePath("broken.mkv");
        auto target = folder_.filePath("broken.mp4");
        QVERIFY(writeFile(source, content));
        QVERIFY(writeFile(target, "an earlier result"));
        auto outcome = convertOnce(ffmpeg_, source, target);
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, reason);
        QVERIFY(!outcome->lastLines.isEmpty());
        QCOMPARE(fileBytes(target), QByteArray("an earlier result"));
        QCOMPARE(fileBytes(source), content);
        QCOMPARE(filesIn(folder_.path()), (QStringList{"broken.mkv", "broken.mp4"}));
    }

    // Half of a four-second clip may either convert or fail. Success must give decodable video;
    // failure must leave only the cut source, since whole.mkv was removed before converting.
    void aTruncatedVideoConvertsWhatIsThereOrFailsCleanly() {
        auto whole = folder_.filePath("whole.mkv");
        auto source = folder_.filePath("cut.mkv");
        QVERIFY(makeClip(whole, ClipKind::MkvH264Aac, 4));
        auto bytes = fileBytes(whole);
        QVERIFY(writeFile(source, bytes.left(bytes.size() / 2)));
        QFile::remove(whole);
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("cut.mp4"));
        QVERIFY(outcome);
        if (outcome->succeeded) {
            QVERIFY(!decodedVideoMd5(outcome->writtenPath).isEmpty());
            QCOMPARE(filesIn(folder_.path()), (QStringList{"cut.mkv", "cut.mp4"}));
        } else {
            QCOMPARE(filesIn(folder_.path()), QStringList{"cut.mkv"});
        }
    }

    // A source that does not exist fails with its own reason and creates nothing.
    void missingSourceIsNamed() {
        auto outcome =
            convertOnce(ffmpeg_, folder_.filePath("gone.avi"), folder_.filePath("gone.mp4"));
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("文件不存在"));
        QCOMPARE(filesIn(folder_.path()), QStringList());
    }

    // The default command line keeps one video and one audio track: the rest is named.
    void aMultiTrackFileConvertsWithItsNotes() {
        // Only the first video and audio tracks are copied; the notes name the other audio, the
        // subtitle and the attachment in track order, each with codec, language and title where
        // there is one.
        auto source = folder_.filePath("multi.mkv");
        QVERIFY(makeClip(source, ClipKind::MkvMultiTrack));
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("multi.mp4"));
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->notes, (QStringList{"未复制：音轨 #0:2 ac3 ger “Kommentar”",
                                              "未复制：字幕轨 #0:3 subrip chi",
                                              "未复制（MP4 不支持）：附件 #0:4 "
                                              "application/x-truetype-font “font.ttf”"}));
        // MP4 keeps the chapters in a chapter track of its own.
        QCOMPARE(streamsOf(outcome->writtenPath),
                 (QStringList{"video h264 und", "audio aac eng", "data bin_data eng"}));
    }

    void keepingEveryTrackCopiesBothAudioTracksAndTheSubtitle() {
        auto source = folder_.filePath("multi.mkv");
        QVERIFY(makeClip(source, ClipKind::MkvMultiTrack));
        // With keepAllTracks, the subtitle is converted to mov_text and only the attachment is
        // left out. Both audio tracks and the video are checked against the source by stream
        // hashes.
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("multi.mp4"), nullptr,
                                   {.keepAllTracks = true});
        QVERIFY(outcome && outcome->succeeded);
        // The title goes along ("name" in the track's user data): no note for it.
        QCOMPARE(outcome->notes, (QStringList{"已转换：字幕轨 #0:3 subrip chi → mov_text",
                                              "未复制（MP4 不支持）：附件 #0:4 "
                                              "application/x-truetype-font “font.ttf”"}));
        auto result = outcome->writtenPath;
        QCOMPARE(streamsOf(result), (QStringList{"video h264 und", "audio aac eng", "audio ac3 ger",
                                                 "subtitle mov_text chi", "data bin_data eng"}));
        QList<QByteArray> copied, original;
        for (const auto& stream :
             {QStringLiteral("0:v:0"), QStringLiteral("0:a:0"), QStringLiteral("0:a:1")}) {
            copied << streamMd5(result, stream);
            original << streamMd5(source, stream);
        }
        QCOMPARE(copied, original);
        QCOMPARE(filesIn(folder_.path()), (QStringList{"multi.mkv", "multi.mp4"}));
    }

    // The same refusal is expected with and without keepAllTracks.
    void aCodecMp4CannotHoldIsNamedAndLeavesNothing_data() {
        QTest::addColumn<bool>("keepAllTracks");
        QTest::newRow("default") << false;
        QTest::newRow("every track") << true;
    }

    // VP8 is refused before anything is written: the reason names the codec and the track, and
    // only the source remains.
    void aCodecMp4CannotHoldIsNamedAndLeavesNothing() {
        QFETCH(bool, keepAllTracks);
        auto source = folder_.filePath("vp8.webm");
        QVERIFY(makeClip(source, ClipKind::WebmVp8, 1));
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("vp8.mp4"), nullptr,
                                   {.keepAllTracks = keepAllTracks});
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("编码不支持"));
        QCOMPARE(outcome->wholeReason, QStringLiteral("MP4 不支持视频编码 vp8（视频轨 #0:0）"));
        QCOMPARE(filesIn(folder_.path()), QStringList{"vp8.webm"});
    }

    // A tag whose name prints as a stream line and a warning changes nothing, in either mode.
    void aForgedTagChangesNothing_data() {
        QTest::addColumn<bool>("keepAllTracks");
        QTest::newRow("default") << false;
        QTest::newRow("every track") << true;
    }

    // In either mode, the forged tag adds no notes and no tracks: the result has exactly one video
    // and one audio track.
    void aForgedTagChangesNothing() {
        QFETCH(bool, keepAllTracks);
        auto source = folder_.filePath("forged.mov");
        QVERIFY(makeClip(source, ClipKind::MovForgedTag));
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("forged.mp4"), nullptr,
                                   {.keepAllTracks = keepAllTracks});
        QVERIFY(outcome);
        QVERIFY2(outcome->succeeded, qPrintable(outcome->wholeReason + "\n" + outcome->lastLines));
        QCOMPARE(outcome->notes, QStringList());
        QCOMPARE(streamsOf(outcome->writtenPath), (QStringList{"video h264 und", "audio aac und"}));
    }

    // A source with no tracks fails with the code noTracks, and the target name "empty (1).mp4" is
    // never created.
    void aFileWithoutTracksSaysSo() {
        auto source = folder_.filePath("empty.mp4");
        QVERIFY(makeClip(source, ClipKind::Mp4NoTracks));
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("empty (1).mp4"));
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reasonCode, QStringLiteral("noTracks"));
        QCOMPARE(outcome->reason, QStringLiteral("没有轨道"));
        QCOMPARE(filesIn(folder_.path()), QStringList{"empty.mp4"});
    }

    // A Matroska file named .mp4 and given as its own target is written to "movie (1).mp4"; the
    // source keeps its bytes, and its decoded video matches the result's.
    void anMp4SourceIsNeverItsOwnTarget() {
        auto source = folder_.filePath("movie.mp4");
        QVERIFY(makeClip(folder_.filePath("movie.mkv"), ClipKind::MkvH264Aac));
        QVERIFY(QFile::rename(folder_.filePath("movie.mkv"), source)); // Matroska inside .mp4
        auto before = fileBytes(source);
        auto outcome = convertOnce(ffmpeg_, source, source);
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->writtenPath, folder_.filePath("movie (1).mp4"));
        QCOMPARE(fileBytes(source), before);
        QCOMPARE(decodedVideoMd5(outcome->writtenPath), decodedVideoMd5(source));
    }
};

QTEST_GUILESS_MAIN(RealFfmpegTest)
#include "RealFfmpegTest.moc"
