// File names that would break a shell or a careless parser, converted with the real FFmpeg
// through the window and through the command line: each converts to the same streams, nothing
// runs, nothing else appears.
#include "FileDropTarget.h"
#include "FileListModel.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "NativePath.h"
#include "TestSupport.h"
#include "WidgetNames.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// Each stem becomes a source name with .mkv and an expected output name with .mp4. The stems cover
// quotes, shell substitution that would create a file named pwned, a leading dash an option parser
// would take as a flag, a line break, shell separators, placeholders that QString::arg would fill,
// and a 240 character stem. several.dots.in checks that only the last suffix changes.
const QStringList kStems{
    "double \"quoted\"",
    "it's single",
    "$(touch pwned)",
    "`touch pwned`",
    "-y",
    "line\nbreak",
    "semi;colon & amp",
    "视频 😀",
    "percent %1 %2",
    QString(240, QLatin1Char('x')),
    "several.dots.in",
    "file:colon",
};

} // namespace

// One clip is made in initTestCase and shared by the cases. Each case copies it under the hostile
// names into its own folder, converts the copies, then checks the results with verifyConverted.
class HostileNamesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString clip_;
    // MD5 of the clip's decoded video. Every output must decode to the same value, so a conversion
    // must keep the video frames unchanged.
    QByteArray clipVideo_;

    // Copies the clip under every hostile name into `directory`; returns the sources.
    QStringList placeSources(const QString& directory) {
        QDir().mkpath(directory);
        QStringList sources;
        for (const auto& stem : kStems) {
            auto source = directory + QLatin1Char('/') + stem + ".mkv";
            // A copy that fails is left out silently. The missing name then shows up in
            // verifyConverted's count check.
            if (QFile::copy(clip_, source))
                sources << source;
        }
        return sources;
    }

    void verifyConverted(const QString& directory, const QStringList& sources) {
        QCOMPARE(sources.size(), kStems.size());
        QStringList expected;
        // The expected listing holds both the source and the output for every stem. Comparing the
        // whole folder catches an extra file such as pwned or a leftover.
        for (const auto& stem : kStems)
            expected << stem + ".mkv" << stem + ".mp4";
        expected.sort();
        QCOMPARE(filesIn(directory), expected); // no "pwned", no leftovers
        QStringList otherVideo;
        // Every stem whose output differs is collected, so one failure names them all instead of
        // stopping at the first.
        for (const auto& stem : kStems)
            if (decodedVideoMd5(directory + QLatin1Char('/') + stem + ".mp4") != clipVideo_)
                otherVideo << stem;
        QCOMPARE(otherVideo, QStringList());
        // A shell that ran a substitution stem would create pwned in the current folder, not in
        // the clip's folder.
        QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
    }

private Q_SLOTS:
    void initTestCase() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        clip_ = folder_.filePath("clip.mkv");
        QVERIFY(makeClip(clip_, ClipKind::MkvH264Aac, 1));
        clipVideo_ = decodedVideoMd5(clip_);
        QVERIFY(!clipVideo_.isEmpty());
    }

#ifndef _WIN32
    // A dropped name reaches the list as its own bytes, also one that is not UTF-8.
    void droppedNamesKeepTheirBytes_data() {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("not UTF-8")
            << QByteArray("file:///v/clip%FF.mkv") << QByteArray("/v/clip\xff.mkv");
        QTest::newRow("its look-alike")
            << QByteArray("file:///v/clip%EF%BF%BD.mkv") << QByteArray("/v/clip\xef\xbf\xbd.mkv");
        // %2541 must become %41 and not A: the URL is decoded only once.
        QTest::newRow("Chinese, a space, a percent")
            << QByteArray("file:///v/%E7%89%87%20%2541.mkv")
            << QByteArray("/v/\xe7\x89\x87 %41.mkv");
    }

    void droppedNamesKeepTheirBytes() {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, path);
        QMimeData data;
        data.setUrls({QUrl::fromEncoded(url)});
        auto files = FileDropTarget::localFiles(&data);
        QCOMPARE(files.size(), 1);
        // The path is converted back to native bytes, so the comparison is byte for byte.
        QCOMPARE(nativeFromPath(files.first()), path);
    }
#endif

    void throughTheWindow() {
        // The dot in the folder name checks that suffixes are taken from the file name, not from
        // the whole path.
        auto directory = folder_.filePath("window.v1"); // a folder whose name has a dot
        auto sources = placeSources(directory);
        MainWindow window({.programDirectory = folder_.path()});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QTableView*>(ziduravev::widgetName::fileList());
        QVERIFY(dropOn(list->viewport(), filesData(sources)));
        QCOMPARE(list->model()->rowCount(), kStems.size());
        auto* start = window.findChild<QPushButton*>(ziduravev::widgetName::startButton());
        QTest::mouseClick(start, Qt::LeftButton);
        // The start button is enabled again once the run ends, which can take up to two minutes
        // here.
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 120000);
        QStringList progress;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            progress << list->model()->index(row, FileListModel::Progress).data().toString();
        QCOMPARE(progress, QStringList(kStems.size(), QStringLiteral("转换完毕")));
        verifyConverted(directory, sources);
    }

    void throughTheCommandLine() {
        auto directory = folder_.filePath("terminal.v1");
        auto sources = placeSources(directory);
        // Relative names, as a user types them; "--" lets "-y.mkv" be a file.
        QStringList arguments{"--"};
        for (const auto& source : sources)
            arguments << QFileInfo(source).fileName();
        // The program runs in the sources' folder with relative names, as a user would type them.
        auto run =
            runToEnd(QStringLiteral(ZIDURAVEV_PROGRAM), arguments, {.workingFolder = directory});
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 0);
        verifyConverted(directory, sources);
    }
};

QTEST_MAIN(HostileNamesTest)
#include "HostileNamesTest.moc"
