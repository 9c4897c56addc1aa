// The look at a source through FFmpeg's demuxers, over real files FFmpeg made: every track with
// its flags and names, tags as data, the same from memory as from disk.
#include "SourceLook.h"

#include "RealFfmpegSuite.h"

#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// Hands the path to lookAtSource as a std::string; QString::toStdString gives UTF-8 bytes, so a
// path with non-ASCII names reaches FFmpeg as UTF-8.
std::string utf8(const QString& path) {
    return path.toStdString();
}

} // namespace

// Each test builds its clip with the real FFmpeg through made(), and an empty path from it means
// the clip could not be made, so every test checks that first.
class SourceLookTest : public RealFfmpegSuite {
    Q_OBJECT

private Q_SLOTS:
    // One row per track of the MkvMultiTrack clip: its place in look.streams, its "0:N" index and
    // what it should carry. An empty language or title means none is expected, and the
    // attachment's title is its file name.
    void readsEveryTrackWithItsNamesAndFlags_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("video") << 0 << "0:0" << int(StreamKind::Video) << "h264"
                               << ""
                               << "";
        QTest::newRow("sound") << 1 << "0:1" << int(StreamKind::Audio) << "aac"
                               << "eng"
                               << "";
        QTest::newRow("commentary") << 2 << "0:2" << int(StreamKind::Audio) << "ac3"
                                    << "ger"
                                    << "Kommentar";
        QTest::newRow("subtitles") << 3 << "0:3" << int(StreamKind::Subtitle) << "subrip"
                                   << "chi"
                                   << "";
        QTest::newRow("font") << 4 << "0:4" << int(StreamKind::Attachment) << "ttf"
                              << ""
                              << "font.ttf";
    }

    // Every row looks at the file anew, so each also checks that it opened, that chapters were
    // seen and that there are exactly five tracks.
    void readsEveryTrackWithItsNamesAndFlags() {
        QFETCH(int, position);
        QFETCH(QString, index);
        QFETCH(int, kind);
        QFETCH(QString, codec);
        QFETCH(QString, language);
        QFETCH(QString, title);
        auto path = made(ClipKind::MkvMultiTrack, "multi.mkv");
        QVERIFY(!path.isEmpty());
        auto look = lookAtSource(utf8(path));
        QVERIFY(look.opened);
        QVERIFY(look.hasChapters);
        QCOMPARE(look.streams.size(), std::size_t{5});
        // The size was checked just above, so indexing by position stays in range for positions 0
        // to 4.
        const auto& stream = look.streams[static_cast<std::size_t>(position)];
        QCOMPARE(QString::fromStdString(stream.index), index);
        QCOMPARE(int(stream.kind), kind);
        QCOMPARE(QString::fromStdString(stream.codec), codec);
        QCOMPARE(QString::fromStdString(stream.language), language);
        QCOMPARE(QString::fromStdString(stream.title), title);
    }

    // Fields that only one kind of track fills: the picture's pixel count is width times height,
    // 160 × 120 = 19200; the commentary track has one channel; the attachment has its MIME type.
    void readsWhatEachKindOfTrackTells() {
        auto path = made(ClipKind::MkvMultiTrack, "multi.mkv");
        QVERIFY(!path.isEmpty());
        auto look = lookAtSource(utf8(path));
        QCOMPARE(look.streams.size(), std::size_t{5});
        QCOMPARE(look.streams[0].pixels, 160LL * 120);
        QCOMPARE(look.streams[0].profile, std::string("Constrained Baseline")); // ultrafast
        QCOMPARE(look.streams[2].channels, 1);
        QCOMPARE(look.streams[4].mimeType, std::string("application/x-truetype-font"));
    }

    // The default flag sits on track 1, not on the six-channel track 2, and both sound tracks must
    // have had packets.
    void theSoundFlaggedDefaultIsKnown() {
        auto path = made(ClipKind::MkvDefaultSound, "default.mkv");
        QVERIFY(!path.isEmpty());
        auto look = lookAtSource(utf8(path));
        QCOMPARE(look.streams.size(), std::size_t{3});
        QVERIFY(look.streams[1].defaultTrack);
        QVERIFY(!look.streams[2].defaultTrack);
        QCOMPARE(look.streams[2].channels, 6);
        QVERIFY(look.streams[1].hadPackets && look.streams[2].hadPackets);
        // Each track's own length, from the tags Matroska writers leave.
        QStringList lengths;
        // A missing length reads "none", one within 0.1 of 2.0 reads "2 s", anything else prints
        // its own value. So 1.96 passes as "2 s", while 2.2 fails and shows "2.2".
        for (const auto& stream : look.streams)
            lengths << (!stream.seconds                     ? QStringLiteral("none")
                        : qAbs(*stream.seconds - 2.0) < 0.1 ? QStringLiteral("2 s")
                                                            : QString::number(*stream.seconds));
        // All three tracks, the picture included, must know their length.
        QCOMPARE(lengths, QStringList(3, QStringLiteral("2 s")));
    }

    // A tag whose name holds line breaks stays one tag: no stream is made of it, and the lines
    // it will print are known.
    void tagsAreDataNeverStructure() {
        auto path = made(ClipKind::MovForgedTag, "forged.mov");
        QVERIFY(!path.isEmpty());
        auto look = lookAtSource(utf8(path));
        // Only the two real tracks count. The forged text must turn up verbatim as one whole entry
        // of metadataLines, never as a third stream.
        QCOMPARE(look.streams.size(), std::size_t{2});
        QVERIFY(std::find(look.metadataLines.begin(), look.metadataLines.end(),
                          "Stream #0:7(eng): Subtitle: subrip") != look.metadataLines.end());
    }

    // The same bytes go through lookAtBytes, and the codec names must match the look from disk
    // track for track, in order.
    void readsTheSameFromMemory() {
        auto path = made(ClipKind::MkvMultiTrack, "multi.mkv");
        QVERIFY(!path.isEmpty());
        auto bytes = fileBytes(path);
        auto fromDisk = lookAtSource(utf8(path));
        auto fromMemory = lookAtBytes(std::string_view(bytes.constData(), bytes.size()));
        QVERIFY(fromMemory.opened);
        auto codecs = [](const auto& look) {
            QStringList names;
            for (const auto& stream : look.streams)
                names << QString::fromStdString(stream.codec);
            return names;
        };
        QCOMPARE(codecs(fromMemory), codecs(fromDisk));
        // Two empty lists would also be equal, so the count of five proves the comparison saw the
        // tracks.
        QCOMPARE(codecs(fromDisk).size(), 5);
    }

    void saysWhyItCannotReadASource_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        // Empty input, repeated text and a bare header followed by zeros must all be judged not
        // media rather than some other failure.
        QTest::newRow("empty") << QByteArray() << int(UnreadableBecause::NotMedia);
        QTest::newRow("text") << QByteArray("not a video at all\n").repeated(50)
                              << int(UnreadableBecause::NotMedia);
        QTest::newRow("no index") << QByteArray("\0\0\0\x20"
                                                "ftypisom")
                                         .append(24, '\0')
                                  << int(UnreadableBecause::NotMedia);
    }

    void saysWhyItCannotReadASource() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        // Every row is written under a .mkv name, so the verdict cannot rest on the file's
        // extension.
        auto path = folder_.filePath("unreadable.mkv");
        QVERIFY(writeFile(path, bytes));
        auto look = lookAtSource(utf8(path));
        QVERIFY(!look.opened);
        QCOMPARE(int(look.unreadable), failure);
        // A failed look still carries a reason in words.
        QVERIFY(!look.problem.empty());
        QVERIFY(!lookAtBytes(std::string_view(bytes.constData(), bytes.size())).opened);
        // A path that does not exist is told apart as NotFound rather than NotMedia.
        auto missing = lookAtSource(utf8(folder_.filePath("gone.mkv")));
        QCOMPARE(missing.unreadable, UnreadableBecause::NotFound);
    }

    // ASF states a clock of 1,000 a second for every picture: counted, two frames in two seconds.
    void countsFramesWhereTheRateIsMadeUp() {
        auto path = made(ClipKind::WmvTwoFrames, "two.wmv");
        QVERIFY(!path.isEmpty());
        // The quick look reports the stated 1000 as frameRate and gives no average, 0.0.
        auto quick = lookAtSource(utf8(path));
        QCOMPARE(quick.streams.size(), std::size_t{1});
        QCOMPARE(quick.streams[0].frameRate, 1000.0);
        QCOMPARE(quick.streams[0].averageFrameRate, 0.0);
        // With the second option set, frames are counted, and the average comes to about 1.0: two
        // frames over two seconds.
        auto counted = lookAtSource(utf8(path), {nullptr, true});
        QVERIFY(qAbs(counted.streams[0].averageFrameRate - 1.0) < 0.01);
    }

    // Matroska keeps HEVC's parameter sets in the configuration record; MPEG-TS has no record.
    void knowsWhereHevcKeepsItsParameterSets() {
        auto path = made(ClipKind::HevcMkv, "hevc.mkv");
        QVERIFY(!path.isEmpty());
        auto look = lookAtSource(utf8(path));
        QCOMPARE(look.streams[0].codec, std::string("hevc"));
        QVERIFY(look.streams[0].parameterSetsInConfiguration);
        QVERIFY(!look.streams[0].dolbyVision);
        // The Matroska clip is copied unchanged into MPEG-TS with the real FFmpeg. "-progress -"
        // writes progress to standard output, so an empty result means the run printed nothing.
        auto stream = folder_.filePath("hevc.ts");
        QVERIFY(!runProgram(ffmpeg_, {"-v", "error", "-y", "-i", path, "-c", "copy", "-f", "mpegts",
                                      stream, "-progress", "-"})
                     .isEmpty());
        // The same HEVC, once in MPEG-TS, must no longer report its parameter sets as held in a
        // configuration record.
        QVERIFY(!lookAtSource(utf8(stream)).streams[0].parameterSetsInConfiguration);
    }
};

// Runs the suite without a GUI application.
QTEST_GUILESS_MAIN(SourceLookTest)
#include "SourceLookTest.moc"
