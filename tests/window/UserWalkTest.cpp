// A user's walk through the window: drop clips, press "无损转换", watch, read the outcome. With
// ZIDURAVEV_SCREENSHOTS set to a folder, it keeps pictures of the window on the way
// (scripts/walk-through runs it in a real X window for that).
#include "FileListModel.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "WidgetNames.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace ziduravev;
using namespace ziduravev::test;

// Both slots run on one instance, so media_ holds the files of both walks: the real clips and
// their .mp4 results from the first, and the fake converter's sources from the second.
class UserWalkTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir media_;

    // Saves a picture only when ZIDURAVEV_SCREENSHOTS names a folder, so an ordinary run checks
    // the walk without writing any files.
    static void keepPicture(QWidget& window, const QString& name) {
        auto folder = qEnvironmentVariable("ZIDURAVEV_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(window.grab().save(QDir(folder).filePath(name)));
    }
    // The screen while a progress cell's tooltip shows (real X only).
    static void keepTooltipPicture(QWidget& window, QTableView* list, int row,
                                   const QString& name) {
        auto folder = qEnvironmentVariable("ZIDURAVEV_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // The tooltip is placed at the centre of the row's Progress cell and shows that cell's
        // ToolTipRole text, as a hover there would.
        auto cell = list->visualRect(list->model()->index(row, FileListModel::Progress));
        auto at = list->viewport()->mapToGlobal(cell.center());
        QToolTip::showText(
            at, list->model()->index(row, FileListModel::Progress).data(Qt::ToolTipRole).toString(),
            list->viewport());
        // The wait gives the tooltip time to be painted. keepScreenPicture then captures the
        // screen, because a tooltip is a top-level window of its own and window.grab() would leave
        // it out.
        QTest::qWait(300);
        keepScreenPicture(window, name);
        QToolTip::hideText();
    }
    static QString cell(QTableView* list, int row, int column) {
        return list->model()->index(row, column).data().toString();
    }

private Q_SLOTS:
    // This walk needs a real FFmpeg found on PATH, so it is skipped where none is installed.
    void convertsRealClipsAndSaysWhatFailed() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        // The clip kinds are chosen for three outcomes: a plain H.264/AAC clip converts cleanly, a
        // multi-track clip converts with notes, and an AVI with PCM audio fails as unsupported.
        QStringList clips{media_.filePath("假期.mkv"), media_.filePath("birthday.mkv"),
                          media_.filePath("录音 pcm.avi")};
        QVERIFY(makeClip(clips[0], ClipKind::MkvH264Aac, 3));
        QVERIFY(makeClip(clips[1], ClipKind::MkvMultiTrack, 3));
        QVERIFY(makeClip(clips[2], ClipKind::AviMpeg4Pcm, 3));

        MainWindow window({.programDirectory = media_.path()}); // FFmpeg from PATH
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QTableView*>(ziduravev::widgetName::fileList());
        auto* start = window.findChild<QPushButton*>(ziduravev::widgetName::startButton());
        QVERIFY(dropOn(list->viewport(), filesData(clips)));
        // Rows keep drop order, and the Name column shows the file name without its extension: "录音
        // pcm.avi" becomes "录音 pcm".
        QCOMPARE(cell(list, 2, FileListModel::Name), QStringLiteral("录音 pcm"));
        keepPicture(window, QStringLiteral("1-dropped.png"));

        QTest::mouseClick(start, Qt::LeftButton);
        // Start stays disabled while the batch runs, so it becoming enabled again is the sign that
        // all three rows have finished; this may take up to 60 s.
        QVERIFY(!start->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 60000);
        list->selectRow(0);
        keepPicture(window, QStringLiteral("3-done.png"));
        // Row 1 is the clip that converted with notes and row 2 is the one that failed, so their
        // tooltips carry the detail text.
        keepTooltipPicture(window, list, 1, QStringLiteral("4-notes.png"));
        keepTooltipPicture(window, list, 2, QStringLiteral("5-failed.png"));

        // A right-click on a converted row opens the list's menu, with its result to open.
        QStringList offered;
        // The timer is armed before the right-click is sent, so it fires while the menu is open.
        // It records the enabled actions with text, which leaves out separators, and then closes
        // the menu.
        QTimer::singleShot(200, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (auto* action : menu->actions())
                    if (action->isEnabled() && !action->text().isEmpty())
                        offered << action->text();
                keepScreenPicture(window, QStringLiteral("6-menu.png"));
                menu->close();
            }
        });
        // The event carries both the viewport-local point and its global screen position, aimed at
        // the centre of row 1's name cell.
        auto where = list->visualRect(list->model()->index(1, FileListModel::Name)).center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, where,
                                     list->viewport()->mapToGlobal(where));
        QApplication::sendEvent(list->viewport(), &rightClick);
        // The comparison is exact, so the order of the menu items counts as well as their texts.
        QCOMPARE(offered,
                 (QStringList{"打开所在文件夹", "打开转换结果", "复制转换命令", "删除",
                              "移除已完成的行", "保留全部音轨和字幕", "无法无损时重新编码",
                              "为网络播放优化", "输出到…", "转换成功后将源文件移到回收站"}));

        QCOMPARE(cell(list, 0, FileListModel::Progress), QStringLiteral("转换完毕"));
        QCOMPARE(cell(list, 1, FileListModel::Progress), QStringLiteral("转换完毕（有提示）"));
        QCOMPARE(cell(list, 2, FileListModel::Progress), QStringLiteral("转换失败：编码不支持"));
        // Outputs are written beside their sources with an .mp4 extension. Matching MD5 sums of
        // the decoded video show the frames came through unchanged.
        QCOMPARE(decodedVideoMd5(media_.filePath("假期.mp4")), decodedVideoMd5(clips[0]));
        QCOMPARE(decodedVideoMd5(media_.filePath("birthday.mp4")), decodedVideoMd5(clips[1]));
        // The failed row leaves no output file behind.
        QVERIFY(!QFile::exists(media_.filePath("录音 pcm.mp4")));
    }

    void showsProgressBarsWhileConverting() {
        QTemporaryDir program;
        // The fake converter is put in a program directory of its own. ZIDURAVEV_FAKE=slow makes
        // it report progress gradually, so the walk can catch a row part-way through.
        QVERIFY(!deployFakeConverter(program.path()).isEmpty());
        EnvironmentVariable fake("ZIDURAVEV_FAKE", "slow");
        const auto files = writeSoundSources(media_.path(), {"a.mkv", "b.mkv", "c.mkv"});
        QVERIFY(!files.isEmpty());
        MainWindow window({.programDirectory = program.path()});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QTableView*>(ziduravev::widgetName::fileList());
        QVERIFY(dropOn(list->viewport(), filesData(files)));
        QTest::mouseClick(window.findChild<QPushButton*>(ziduravev::widgetName::startButton()),
                          Qt::LeftButton);
        auto percent = [&](int row) {
            return list->model()
                ->index(row, FileListModel::Progress)
                .data(FileListModel::PercentRole)
                .toInt();
        };
        // The wait holds only while row 0 is between 30 and 99 percent, so a bar actually
        // part-filled is on screen when the picture is taken.
        QTRY_VERIFY_WITH_TIMEOUT(percent(0) >= 30 && percent(0) < 100, 20000);
        // The third row is still waiting while the first runs, which shows the list does not start
        // every file at once.
        QCOMPARE(cell(list, 2, FileListModel::Progress), QStringLiteral("等待中"));
        keepPicture(window, QStringLiteral("2-converting.png"));
        QTRY_VERIFY_WITH_TIMEOUT(
            cell(list, 2, FileListModel::Progress) == QStringLiteral("转换完毕"), 30000);
    }
};

QTEST_MAIN(UserWalkTest)
#include "UserWalkTest.moc"
