// Results that play where people play MP4, with the real FFmpeg: HEVC tagged for Apple's players
// and read back so, who plays each result, the index first on request, and no silent result
// from keeping every track.
#include "EngineTestSupport.h"
#include "Mp4Contents.h"
#include "RealFfmpegSuite.h"

#include <QFile>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

// Each test makes a source clip, either with made() or with FFmpeg's own lavfi inputs, and
// converts it once through convertOnce, using the ffmpeg_ path and folder_ this suite inherits. It
// then checks the outcome's fields and the file at writtenPath. readMp4File reports how the result
// is laid out, and equal MD5s of decoded video or audio show the content came through unchanged.
// Data functions run a case with an option off and on, so both settings must meet the same checks.
class PlayableResultTest : public RealFfmpegSuite {
    Q_OBJECT

private Q_SLOTS:
    // FFmpeg writes HEVC as "hev1"; the result is "hvc1", its record holding the parameter
    // sets, the same picture, and Apple's players are among those that play it.
    void hevcIsWrittenForApplesPlayers_data() {
        // Both rows must end identically: keeping every track may not change the sample entry, the
        // player verdict or the notes.
        QTest::addColumn<bool>("keepAllTracks");
        QTest::newRow("default") << false;
        QTest::newRow("every track") << true;
    }

    void hevcIsWrittenForApplesPlayers() {
        QFETCH(bool, keepAllTracks);
        auto source = made(ClipKind::HevcMkv, "hevc.mkv");
        QVERIFY(!source.isEmpty());
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("hevc.mp4"), nullptr,
                                   {.keepAllTracks = keepAllTracks});
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->notes, QStringList());
        // The file read is writtenPath, not the name asked for, because a result can land under
        // another free name.
        auto result = readMp4File(outcome->writtenPath.toStdString());
        QCOMPARE(result.tracks.front().sampleEntry, std::string("hvc1"));
        QVERIFY(result.tracks.front().parameterSetsInConfiguration);
        // Matching decoded-frame MD5s show that retagging hev1 as hvc1 left every picture as it
        // was.
        QCOMPARE(decodedVideoMd5(outcome->writtenPath), decodedVideoMd5(source));
        // Only players that can play the result are listed. Each one missing has its own line in
        // playerLines naming the video track, here browsers and Windows for HEVC.
        QCOMPARE(outcome->playsOn, (QStringList{"apple", "android"}));
        QCOMPARE(outcome->playerLines,
                 (QStringList{"浏览器无法播放：视频轨 #0:0 hevc",
                              "Windows 自带播放器无法播放：视频轨 #0:0 hevc"}));
    }

    // By codec and profile: H.264 4:2:0 and AAC everywhere, H.264 4:4:4 nowhere, MPEG-4 Part 2
    // not in browsers.
    void whoPlaysFollowsCodecAndProfile_data() {
        QTest::addColumn<QStringList>("codecs");
        QTest::addColumn<QStringList>("playsOn");
        QTest::addColumn<QStringList>("lines");
        // A row gives the encoder flags, the players expected, and the player lines expected. An
        // empty playsOn, as for 4:4:4, means every player gets a line.
        QTest::newRow("h264 4:2:0, aac")
            << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}
            << QStringList{"apple", "android", "browsers", "windows"} << QStringList();
        QTest::newRow("h264 4:4:4, aac")
            << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv444p", "-c:a", "aac"} << QStringList()
            << QStringList{"苹果设备无法播放：视频轨 #0:0 h264", "安卓无法播放：视频轨 #0:0 h264",
                           "浏览器无法播放：视频轨 #0:0 h264",
                           "Windows 自带播放器无法播放：视频轨 #0:0 h264"};
        QTest::newRow("mpeg-4, mp3") << QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"}
                                     << QStringList{"apple", "android", "windows"}
                                     << QStringList{"浏览器无法播放：视频轨 #0:0 mpeg4"};
    }

    void whoPlaysFollowsCodecAndProfile() {
        QFETCH(QStringList, codecs);
        QFETCH(QStringList, playsOn);
        QFETCH(QStringList, lines);
        auto source = folder_.filePath("played.mkv");
        // The one-second 160x120 test pattern and sine tone are encoded with the row's flags. This
        // check passes only when runProgram returns non-empty text; "-progress -" sends FFmpeg's
        // progress to stdout.
        QVERIFY(!runProgram(ffmpeg_, QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                                 "testsrc=size=160x120:duration=1", "-f", "lavfi",
                                                 "-i", "sine=duration=1"} +
                                         codecs + QStringList{source, "-progress", "-"})
                     .isEmpty());
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("played.mp4"));
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->playsOn, playsOn);
        QCOMPARE(outcome->playerLines, lines);
        QCOMPARE(outcome->notes, QStringList()); // a result a phone cannot play is still whole
    }

    void theIndexGoesFirstWhenAsked_data() {
        QTest::addColumn<bool>("indexFirst");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked") << false;
    }

    void theIndexGoesFirstWhenAsked() {
        QFETCH(bool, indexFirst);
        auto source = made(ClipKind::MkvH264Aac, "plain.mkv");
        QVERIFY(!source.isEmpty());
        auto outcome = convertOnce(ffmpeg_, source, folder_.filePath("plain.mp4"), nullptr,
                                   {.indexFirst = indexFirst});
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->notes, QStringList());
        auto result = readMp4File(outcome->writtenPath.toStdString());
        QVERIFY(result.whole);
        // The flag read back must match the option in both rows, so by default the index must not
        // come first.
        QCOMPARE(result.indexFirst, indexFirst);
        QCOMPARE(decodedVideoMd5(outcome->writtenPath), decodedVideoMd5(source));
    }

    // A camera's H.264 and PCM: keeping every track fails as the default mode does, naming the
    // sound; re-encoding keeps it, losslessly.
    void keepingEveryTrackNeverLosesTheOnlySound_data() {
        QTest::addColumn<bool>("keepAllTracks");
        QTest::newRow("default") << false;
        QTest::newRow("every track") << true;
    }

    void keepingEveryTrackNeverLosesTheOnlySound() {
        QFETCH(bool, keepAllTracks);
        auto source = made(ClipKind::MovH264Pcm, "camera.mov");
        QVERIFY(!source.isEmpty());
        auto target = folder_.filePath("camera.mp4");
        auto outcome =
            convertOnce(ffmpeg_, source, target, nullptr, {.keepAllTracks = keepAllTracks});
        // Both modes fail the same way. reasonCode and wholeReason name the PCM track #0:1, and no
        // file is left at the target.
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reasonCode, QStringLiteral("codecUnsupported"));
        QCOMPARE(outcome->wholeReason, QStringLiteral("MP4 不支持音频编码 pcm_s16le（音轨 #0:1）"));
        QVERIFY(!QFile::exists(target));
    }

    void reencodingKeepsTheCamerasSoundLosslessly() {
        auto source = made(ClipKind::MovH264Pcm, "camera.mov");
        QVERIFY(!source.isEmpty());
        auto target = folder_.filePath("camera.mp4");
        // Re-encoding while keeping every track turns the PCM into ALAC. Equal decoded audio MD5s
        // then show no sample changed.
        auto outcome = convertOnce(ffmpeg_, source, target, nullptr,
                                   {.keepAllTracks = true, .reencode = true});
        QVERIFY(outcome && outcome->succeeded);
        // One line per stream, video first, then audio, each naming its kind and codec.
        QCOMPARE(streamsOf(target), (QStringList{"video h264 und", "audio alac und"}));
        QCOMPARE(decodedAudioMd5(target), decodedAudioMd5(source));
    }
};

// The suite runs as a test program without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(PlayableResultTest)
#include "PlayableResultTest.moc"
