// The window for a user whose language is not Chinese: every text in English, and every text
// fits its component at the fixed layout. With ZIDURAVEV_SCREENSHOTS set it keeps a picture.
#include "ConversionNotes.h"
#include "ConverterOutput.h"
#include "FailureReasons.h"
#include "FileListModel.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "Players.h"
#include "SponsorWindow.h"
#include "TestSupport.h"
#include "TranslatedMessage.h"
#include "Translation.h"
#include "WidgetNames.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// The program's own language, Chinese, for as long as it lives: the English translation is
// taken out, and put back also when the test returns half-way.
class InChinese {
public:
    // Removing the translator makes the program's own Chinese texts show from here on, while this
    // guard lives.
    explicit InChinese(QTranslator& english) : english_(english) {
        QCoreApplication::removeTranslator(&english_);
    }
    // This runs on any exit from the scope, so a failed QVERIFY or QCOMPARE that returns early
    // still gives the later tests their English translator back.
    ~InChinese() { QCoreApplication::installTranslator(&english_); }
    // A copy would put the same translator back twice, once from each object, so copying is not
    // allowed.
    InChinese(const InChinese&) = delete;
    InChinese& operator=(const InChinese&) = delete;

private:
    // This is only a reference: the translator belongs to the test object and must outlive every
    // guard made from it.
    QTranslator& english_;
};

} // namespace

// English stays installed for the whole run, from initTestCase to cleanupTestCase. A test that
// also needs the Chinese texts switches inside its own scope with InChinese, and its checks after
// that point see Chinese.
class EnglishWindowTest : public QObject {
    Q_OBJECT

private:
    QTranslator english_;
    QTemporaryDir programDirectory_;
    QTemporaryDir media_;

private Q_SLOTS:
    void initTestCase() {
        // If the compiled English translation cannot be loaded from the resources, initTestCase
        // fails and none of the tests run.
        QVERIFY(english_.load(QStringLiteral(":/i18n/ziduravev_en.qm")));
        QCoreApplication::installTranslator(&english_);
    }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&english_); }

    // Only the first preferred language decides. Chinese listed second, as in "en first", still
    // gives English, and an empty list also gives English.
    void choosesChineseOnlyWhenTheUserPrefersIt_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("zh-CN") << QStringList{"zh-CN", "en"} << true;
        QTest::newRow("zh-TW") << QStringList{"zh-TW"} << true;
        QTest::newRow("en first") << QStringList{"en-GB", "zh-CN"} << false;
        QTest::newRow("de") << QStringList{"de-DE"} << false;
        QTest::newRow("C") << QStringList{"C"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }

    void choosesChineseOnlyWhenTheUserPrefersIt() {
        QFETCH(QStringList, languages);
        QFETCH(bool, chinese);
        QCOMPARE(prefersChinese(languages), chinese);
    }

    // The report has four source streams, but only three appear among the mappings. So 0:2 gives
    // "Not copied", 0:3 is converted to mov_text, and 0:4 keeps its stream but not its title. The
    // expected list also shows the order in which the notes come out.
    void notesAndReasonsAreEnglishToo() {
        MediaReport report;
        report.streams = {{"0:0", StreamKind::Video, "vp8", "", "", false, "", ""},
                          {"0:2", StreamKind::Audio, "ac3", "ger", "Kommentar", false, "", ""},
                          {"0:3", StreamKind::Subtitle, "subrip", "chi", "", false, "", ""},
                          {"0:4", StreamKind::Audio, "eac3", "", "Director", false, "", ""}};
        report.mappings = {{"0:0", "", "0:0"}, {"0:3", "mov_text", "0:1"}, {"0:4", "", "0:2"}};
        // The two warnings give the number in "in 2 places", and a source of 10.02 s against a
        // result of 4.99 s gives the incomplete-source note.
        report.timestampWarnings = 2;
        report.duration = 10.02;
        Mp4Contents result;
        result.whole = true;
        result.seconds = 4.99;
        // The three result tracks match the three mapping targets 0:0, 0:1 and 0:2 in order:
        // video, subtitles, audio.
        result.tracks.resize(3);
        result.tracks[0].kind = StreamKind::Video;
        result.tracks[1].kind = StreamKind::Subtitle;
        result.tracks[2].kind = StreamKind::Audio;
        QStringList notes;
        for (const auto& note : conversionNotes(report, result))
            notes << translated(note);
        QCOMPARE(notes, (QStringList{"Not copied: audio #0:2 ac3 ger “Kommentar”",
                                     "Converted: subtitles #0:3 subrip chi → mov_text",
                                     "Track title not kept: audio #0:4 eac3 “Director”",
                                     "Source incomplete: the result is 4.99 s, the source says "
                                     "10.02 s",
                                     "Timestamps not increasing in 2 places: the result may "
                                     "play wrongly"}));
        // The first stream is the vp8 video, so it gives the codec refusal with the short form
        // "unsupported".
        auto reason = refusedTrack(report.streams.front());
        QCOMPARE(translated(reason.brief), QStringLiteral("unsupported"));
        QCOMPARE(translated(reason.whole),
                 QStringLiteral("MP4 cannot hold the video codec vp8 (video #0:0)"));
        // Who cannot play a result, for each family.
        WrittenTrack dts{&report.streams[1], StreamKind::Audio, "dts", "", "", false};
        QStringList players;
        // One dts track gives four verdicts, one for each player family, in the order Apple,
        // Android, browsers, Windows.
        for (const auto& verdict : whoPlays({dts}))
            players << translated(cannotPlayLine(verdict));
        QCOMPARE(players, (QStringList{"Apple devices cannot play: audio #0:2 dts",
                                       "Android cannot play: audio #0:2 dts",
                                       "Browsers cannot play: audio #0:2 dts",
                                       "Windows' own player cannot play: audio #0:2 dts"}));
    }

    // The card speaks the user's language.
    void theSponsorCardIsEnglish() {
        // While the English translator is installed the path names the English card. After the
        // guard below it names the Chinese one, so the choice follows the current translation.
        QCOMPARE(SponsorWindow::cardPath(), QStringLiteral(":/sponsor-card-en.png"));
        InChinese chinese(english_);
        QCOMPARE(SponsorWindow::cardPath(), QStringLiteral(":/sponsor-card.png"));
    }

    // Each card draws nothing outside its rounded frame (the waves used to run past it on the
    // right).
    void theSponsorCardKeepsInsideItsFrame_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("Chinese") << ":/sponsor-card.png";
        QTest::newRow("English") << ":/sponsor-card-en.png";
    }

    void theSponsorCardKeepsInsideItsFrame() {
        QFETCH(QString, path);
        QImage card(path);
        // The size is checked first so that the sampled pixels below lie inside the image; x 452
        // is in the last few columns of a 458-wide card.
        QCOMPARE(card.size(), QSize(458, 495));
        QList<int> outside; // the waves' height, outside the frame's right
        // Each sampled pixel must be fully transparent, with alpha 0, where the waves would run
        // past the frame.
        for (int y : {300, 320, 334, 350})
            outside << card.pixelColor(452, y).alpha();
        QCOMPARE(outside, QList<int>(4, 0));
        // The middle of the card must not be transparent, so a blank image cannot pass the checks
        // above.
        QVERIFY(card.pixelColor(229, 320).alpha() > 0);
    }

    // Every short reason a failed row can show fits the progress column whole, in English and in
    // Chinese; the tooltip and the terminal have the whole reason.
    void everyFailureFitsTheColumnInBothLanguages() {
        // The texts are translated each time the lambda runs, not once, so the call made after the
        // switch to Chinese measures the Chinese texts.
        auto reasons = [] {
            QStringList all;
            for (const auto& reason :
                 {converterMissing(), converterDidNotStart(), converterCrashed(), noOutput(),
                  folderNotWritable("/media/card"), cannotReplaceTarget(), targetReadOnly(),
                  foreignLink(), converterExitCode(255), stopped(),
                  incompleteResult(MediaReport{}, false)})
                all << translated(reason.brief);
            for (const char* output :
                 {"x: No space left on device\n", "x: Permission denied\n",
                  "x: No such file or directory\n", "x: Input/output error\n",
                  "File ended prematurely\nx: Input/output error\n",
                  "Could not find tag for codec hdmv_pgs_subtitle in stream #0\n",
                  "Unknown encoder 'libx264'\n", "x: Invalid data found when processing input\n"})
                all << translated(failureReason(readMediaReport(output), false)->brief);
            // This is the reason given for an empty report when the flag is true.
            all << translated(failureReason(MediaReport{}, true)->brief); // empty
            return all;
        };
        MainWindow window({.programDirectory = programDirectory_.path()});
        auto* list = window.findChild<QTableView*>(ziduravev::widgetName::fileList());
        const auto room = list->columnWidth(FileListModel::Progress) - 8;
        auto tooWide = [&] {
            QStringList wide;
            for (const auto& reason : reasons()) {
                FileRow row;
                row.state = RowState::Failed;
                row.failureReason = reason;
                // A failed row's progress cell text is built from its reason, so every reason
                // above is measured just as the column would show it.
                auto text = FileListModel::progressText(row);
                if (list->fontMetrics().horizontalAdvance(text) > room)
                    wide << text;
            }
            return wide;
        };
        // All texts too wide are gathered first, so one comparison names all of them at once.
        QCOMPARE(tooWide(), QStringList()); // English
        // These two checks prove that the language really changed between the runs. Without them,
        // two runs in English would pass unnoticed.
        QCOMPARE(translated(converterCrashed().brief), QStringLiteral("crashed"));
        InChinese chinese(english_);
        QCOMPARE(tooWide(), QStringList());
        QCOMPARE(translated(converterCrashed().brief), QStringLiteral("转换器崩溃"));
    }

    void everyTextIsEnglishAndFits() {
        QVERIFY(!deployFakeConverter(programDirectory_.path()).isEmpty());
        MainWindow window({.programDirectory = programDirectory_.path()});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The title is the product's name in every language.
        QCOMPARE(window.windowTitle(), QStringLiteral("橙舟工坊免费系列 --- ziduravev"));

        const QList<QPair<QString, QString>> components{
            {ziduravev::widgetName::startButton(), "Convert"},
            {ziduravev::widgetName::deleteButton(), "Remove"},
            {ziduravev::widgetName::clearButton(), "Clear list"},
            {ziduravev::widgetName::sponsorButton(), "Sponsor"},
            {ziduravev::widgetName::hint(), "Drop files here"},
            {ziduravev::widgetName::note(), "Note: results go beside the sources"}};
        QStringList expected, shown, tooWide;
        // Every component is checked before anything is compared, so one failure lists every wrong
        // or too-wide text together.
        for (const auto& [name, text] : components) {
            auto* widget = window.findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            expected << name + ": " + text;
            shown << name + ": " + widget->property("text").toString();
            auto room =
                widget->contentsRect().width() - (qobject_cast<QPushButton*>(widget) ? 8 : 0);
            if (widget->fontMetrics().horizontalAdvance(widget->property("text").toString()) > room)
                tooWide << shown.last();
        }
        QCOMPARE(shown, expected);
        QCOMPARE(tooWide, QStringList());

        auto* list = window.findChild<QTableView*>(ziduravev::widgetName::fileList());
        QStringList titles, tooWideTitles;
        for (int column = 0; column < FileListModel::ColumnCount; ++column) {
            auto title = list->model()->headerData(column, Qt::Horizontal).toString();
            titles << title;
            // The Path column has width 0, so no title could fit it, and it is left out of the
            // width check.
            if (column != FileListModel::Path && // a column of width 0
                list->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 8 >
                    list->columnWidth(column))
                tooWideTitles << title;
        }
        // The titles are compared in column order, from No. to Progress.
        QCOMPARE(titles, (QStringList{"No.", "Path", "Name", "Format", "Target", "Progress"}));
        QCOMPARE(tooWideTitles, QStringList());

        // Every state of the progress column fits it; a failure says why in English.
        EnvironmentVariable fake("ZIDURAVEV_FAKE", "exit:1");
        // With the fake converter set to exit:1 in the line above, every one of these three
        // conversions fails.
        const auto sources = writeSoundSources(media_.path(), {"a.avi", "b.avi", "c.avi"});
        QVERIFY(!sources.isEmpty());
        QVERIFY(dropOn(list->viewport(), filesData(sources)));
        auto* start = window.findChild<QPushButton*>(ziduravev::widgetName::startButton());
        QTest::mouseClick(start, Qt::LeftButton);
        // The start button is enabled again once the batch is over, which is allowed to take up to
        // 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 30000);
        auto progress = list->model()->index(0, FileListModel::Progress);
        // The first row's cell shows only the short reason. Its tooltip starts with the same line,
        // then a blank line, and then more text.
        QCOMPARE(progress.data().toString(), QStringLiteral("Failed: exit code 1"));
        QVERIFY(progress.data(Qt::ToolTipRole).toString().startsWith("Failed: exit code 1\n\n"));
        const auto room = list->columnWidth(FileListModel::Progress) - 8;
        QStringList emptyOrTooWide;
        // Failed is left out here because the batch above already covered it. Each of the other
        // states must give a non-empty text that fits, and the state's number names any one that
        // does not.
        for (RowState state : {RowState::Waiting, RowState::Converting, RowState::Succeeded,
                               RowState::SucceededWithNotes, RowState::Stopped}) {
            FileRow row;
            row.state = state;
            auto text = FileListModel::progressText(row);
            if (text.isEmpty() || list->fontMetrics().horizontalAdvance(text) > room)
                emptyOrTooWide << QString::number(int(state)) + ": " + text;
        }
        QCOMPARE(emptyOrTooWide, QStringList());

        // A picture is kept only when the variable names a folder, and then only once every check
        // above has passed.
        auto folder = qEnvironmentVariable("ZIDURAVEV_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(window.grab().save(QDir(folder).filePath("english.png")));
    }
};

// QTEST_MAIN makes the QApplication and runs the private slots in their order, starting with
// initTestCase and ending with cleanupTestCase.
QTEST_MAIN(EnglishWindowTest)
#include "EnglishWindowTest.moc"
