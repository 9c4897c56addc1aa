// The look at a source through FFmpeg's demuxers, over real files FFmpeg made: every track with
// its flags and names, tags as data, the same from memory as from disk.
#include "SourceLook.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

std::string utf8(const QString& path) {
    return path.toStdString();
}

} // namespace

class SourceLookTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    QString made(ClipKind kind, const char* name) {
        auto path = folder_.filePath(QString::fromLatin1(name));
        if (!QFile::exists(path) && !makeClip(path, kind))
            return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
    }

    void readsEveryTrackWithItsNamesAndFlags() {
        auto path = made(ClipKind::MkvMultiTrack, "multi.mkv");
        QVERIFY(!path.isEmpty());
        auto look = lookAtSource(utf8(path));
        QVERIFY(look.opened);
        QVERIFY(look.hasChapters);
        struct Row {
            const char* index;
            StreamKind kind;
            const char* codec;
            const char* language;
            const char* title;
        };
        const Row expected[] = {{"0:0", StreamKind::Video, "h264", "", ""},
                                {"0:1", StreamKind::Audio, "aac", "eng", ""},
                                {"0:2", StreamKind::Audio, "ac3", "ger", "Kommentar"},
                                {"0:3", StreamKind::Subtitle, "subrip", "chi", ""},
                                {"0:4", StreamKind::Attachment, "ttf", "", "font.ttf"}};
        QCOMPARE(look.streams.size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const auto& stream = look.streams[i];
            QCOMPARE(stream.index, std::string(expected[i].index));
            QCOMPARE(stream.kind, expected[i].kind);
            QCOMPARE(stream.codec, std::string(expected[i].codec));
            QCOMPARE(stream.language, std::string(expected[i].language));
            QCOMPARE(stream.title, std::string(expected[i].title));
        }
        QCOMPARE(look.streams[0].pixels, 160LL * 120);
        QCOMPARE(look.streams[0].profile, std::string("Constrained Baseline")); // ultrafast
        QCOMPARE(look.streams[2].channels, 1);
        QCOMPARE(look.streams[4].mimeType, std::string("application/x-truetype-font"));
    }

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
        for (const auto& stream : look.streams) {
            QVERIFY(stream.seconds);
            QVERIFY(qAbs(*stream.seconds - 2.0) < 0.1);
        }
    }

    // A tag whose name holds line breaks stays one tag: no stream is made of it, and the lines
    // it will print are known.
    void tagsAreDataNeverStructure() {
        auto path = made(ClipKind::MovForgedTag, "forged.mov");
        QVERIFY(!path.isEmpty());
        auto look = lookAtSource(utf8(path));
        QCOMPARE(look.streams.size(), std::size_t{2});
        QVERIFY(std::find(look.metadataLines.begin(), look.metadataLines.end(),
                          "Stream #0:7(eng): Subtitle: subrip") != look.metadataLines.end());
    }

    void readsTheSameFromMemory() {
        auto path = made(ClipKind::MkvMultiTrack, "multi.mkv");
        QVERIFY(!path.isEmpty());
        auto bytes = fileBytes(path);
        auto fromDisk = lookAtSource(utf8(path));
        auto fromMemory = lookAtBytes(std::string_view(bytes.constData(), bytes.size()));
        QVERIFY(fromMemory.opened);
        QCOMPARE(fromMemory.streams.size(), fromDisk.streams.size());
        for (std::size_t i = 0; i < fromDisk.streams.size(); ++i)
            QCOMPARE(fromMemory.streams[i].codec, fromDisk.streams[i].codec);
    }

    void saysWhyItCannotReadASource_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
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
        auto path = folder_.filePath("unreadable.mkv");
        QVERIFY(writeFile(path, bytes));
        auto look = lookAtSource(utf8(path));
        QVERIFY(!look.opened);
        QCOMPARE(int(look.unreadable), failure);
        QVERIFY(!look.problem.empty());
        QVERIFY(!lookAtBytes(std::string_view(bytes.constData(), bytes.size())).opened);
        auto missing = lookAtSource(utf8(folder_.filePath("gone.mkv")));
        QCOMPARE(missing.unreadable, UnreadableBecause::NotFound);
    }

    // ASF states a clock of 1,000 a second for every picture: counted, two frames in two seconds.
    void countsFramesWhereTheRateIsMadeUp() {
        auto path = made(ClipKind::WmvTwoFrames, "two.wmv");
        QVERIFY(!path.isEmpty());
        auto quick = lookAtSource(utf8(path));
        QCOMPARE(quick.streams.size(), std::size_t{1});
        QCOMPARE(quick.streams[0].frameRate, 1000.0);
        QCOMPARE(quick.streams[0].averageFrameRate, 0.0);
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
        auto stream = folder_.filePath("hevc.ts");
        QVERIFY(!runProgram(realFfmpegPath(), {"-v", "error", "-y", "-i", path, "-c", "copy", "-f",
                                               "mpegts", stream, "-progress", "-"})
                     .isEmpty());
        QVERIFY(!lookAtSource(utf8(stream)).streams[0].parameterSetsInConfiguration);
    }
};

QTEST_GUILESS_MAIN(SourceLookTest)
#include "SourceLookTest.moc"
