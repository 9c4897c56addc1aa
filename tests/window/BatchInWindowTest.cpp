// The batch as a user drives it: rows dropped on the real window, "无损转换" clicked.
#include "ConversionChoices.h"
#include "FileListModel.h"
#include "GuiTestSupport.h"
#include "ListMenu.h"
#include "MainWindow.h"
#include "OutputFolderChoice.h"
#include "TestSupport.h"
#include "WidgetNames.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>

using namespace ziduravev;
using namespace ziduravev::test;

// Stands in for the desktop's opener: what the window asks to open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // Each URL the window asked to open, as a local path with native separators, in the order it
    // was asked.
    QStringList paths;

public Q_SLOTS:
    // A slot, so that QDesktopServices::setUrlHandler can reach it by the name "open".
    void open(const QUrl& url) { paths << QDir::toNativeSeparators(url.toLocalFile()); }
};

class BatchInWindowTest : public QObject {
    Q_OBJECT

private:
    // openWindow deletes this folder and its contents each time, so a converter deployed for one
    // window is gone unless deployFake asks for it again.
    QTemporaryDir programDirectory_;
    // Sources and results; init empties it before every test, which is what lets filesIn compare
    // the folder's whole listing.
    QTemporaryDir media_;
    // The ini file here outlives each test and each window, so what one window remembers the next
    // one reads.
    QTemporaryDir settings_;
    // Replaced by every openWindow call and destroyed in cleanup after every test.
    std::unique_ptr<MainWindow> window_;

    QTableView* list() {
        // Widgets are found by the names widgetName gives, so the test drives the objects the
        // window itself built.
        return window_->findChild<QTableView*>(ziduravev::widgetName::fileList());
    }
    QPushButton* startButton() {
        return window_->findChild<QPushButton*>(ziduravev::widgetName::startButton());
    }
    QString progressCell(int row) {
        // The text shown in the progress column of that row, read through the view's model.
        return list()->model()->index(row, FileListModel::Progress).data().toString();
    }
    QString tooltip(int row) {
        // The progress cell's tooltip, where the tests find the longer explanation and the
        // converter's output lines.
        return list()
            ->model()
            ->index(row, FileListModel::Progress)
            .data(Qt::ToolTipRole)
            .toString();
    }
    QStringList sources(int count) {
        // sources(3) writes clip1.avi, clip2.avi and clip3.avi into media_ and returns what
        // writeSoundSources returns, which the tests pass to filesData.
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral("clip%1.avi").arg(i);
        return writeSoundSources(media_.path(), names);
    }
    // Whether the window opened (with the fake converter deployed, if asked), for the test to
    // check: a check in here would end only this helper.
    [[nodiscard]] bool openWindow(bool deployFake) {
        QDir(programDirectory_.path()).removeRecursively();
        // An empty path from deployFakeConverter counts as a failed deploy.
        if (deployFake && deployFakeConverter(programDirectory_.path()).isEmpty())
            return false;
        // settingsFile is the same ini every time, so a second openWindow reads what the first
        // window saved, which is how the tests make a restart.
        window_ = std::make_unique<MainWindow>(
            MainWindowSettings{.programDirectory = programDirectory_.path(),
                               .settingsFile = settings_.filePath("ziduravev.ini")});
        window_->show();
        // False when the window is not exposed in time, so no drop or click goes to a window that
        // is not on screen.
        return QTest::qWaitForWindowExposed(window_.get());
    }
    // Switches the window's remembered settings off when it goes, also after a failure: one left
    // on would be remembered for the tests that follow.
    auto settingsOffAtTheEnd() {
        // The guard runs when the test function's scope ends, including an early return from a
        // failed QVERIFY.
        return qScopeGuard([this] {
            // No window was made, so there is nothing to switch off.
            if (!window_)
                return;
            auto& choices = window_->choices();
            for (auto* choice : {choices.keepAllTracks(), choices.reencode(), choices.indexFirst(),
                                 choices.trashSource()})
                choice->setChecked(false);
        });
    }

private Q_SLOTS:
    void init() {
        // Removes media_ and makes it again, so every test starts with an empty folder.
        QDir(media_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(media_.path()));
    }
    void cleanup() {
        window_.reset();
        // Clears the fake converter's mode so no mode set by one test carries into the next.
        qunsetenv("ZIDURAVEV_FAKE");
    }

    // A dropped folder's results go to the chosen folder, its sub-folders kept; its MP4s are
    // rows that say why they are left out; the choice is remembered with the recent folders,
    // and the note under the list names the folder.
    void resultsGoToTheChosenFolder() {
        // ZIDURAVEV_FAKE tells the deployed fake converter how to behave; with "succeed" the rows
        // below end converted.
        qputenv("ZIDURAVEV_FAKE", "succeed");
        // No ini means no remembered output folder, so the note starts with the beside-the-source
        // text.
        QFile::remove(settings_.filePath("ziduravev.ini"));
        QVERIFY(openWindow(true));
        auto* note = window_->findChild<QLabel*>(ziduravev::widgetName::note());
        QCOMPARE(note->text(), QStringLiteral("注意：转换后文件与原文件在同一个目录"));
        QTemporaryDir results;
        // The chosen folder does not exist yet; the listings below show it made, with the
        // sub-folders under it.
        window_->choices().outputFolder().choose(results.filePath("videos"));
        QVERIFY(note->text().startsWith(QStringLiteral("注意：转换后文件存到 ")));
        // The label's text must fit its width, so a long path is shortened there while the tooltip
        // keeps the full native path.
        QVERIFY(note->fontMetrics().horizontalAdvance(note->text()) <= note->width());
        QCOMPARE(note->toolTip(),
                 "注意：转换后文件存到 " + QDir::toNativeSeparators(results.filePath("videos")));

        auto tree = media_.filePath("trip");
        // Two sources share the name a.avi in different sub-folders, so only keeping the
        // sub-folders stops their results overwriting each other; VID_1.mp4 gives the MP4 row.
        QVERIFY(!writeSoundSources(tree, {"day1/a.avi", "day2/a.avi", "VID_1.mp4"}).isEmpty());
        QVERIFY(dropOn(list()->viewport(), filesData({tree})));
        // The dropped folder becomes one row per file, and the MP4 comes first in the model's
        // order.
        QTRY_COMPARE(list()->model()->rowCount(), 3);
        QCOMPARE(progressCell(0), QStringLiteral("已是 MP4，跳过"));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        // The start button coming back marks the end of the batch; up to 30 seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        QCOMPARE(progressCell(0), QStringLiteral("已是 MP4，跳过"));
        QCOMPARE(progressCell(1), QStringLiteral("转换完毕"));
        QCOMPARE(progressCell(2), QStringLiteral("转换完毕"));
        // Only the two sub-folders: the skipped MP4 left nothing in the chosen folder.
        QCOMPARE(filesIn(results.filePath("videos")), (QStringList{"day1", "day2"}));
        QCOMPARE(filesIn(results.filePath("videos/day1")), QStringList{"a.mp4"});
        QCOMPARE(filesIn(results.filePath("videos/day2")), QStringList{"a.mp4"});
        // The source folder holds only its source, so no result was written beside it.
        QCOMPARE(filesIn(tree + "/day1"), QStringList{"a.avi"});
        keepScreenPicture(*window_, QStringLiteral("output-folder.png"));

        // Remembered, offered again, and undone by "beside the source".
        window_.reset();
        QVERIFY(openWindow(true));
        QMenu menu;
        // Row -1 asks for the menu as if no row were under the pointer; the output folder submenu
        // is still there.
        fillListMenu(menu, *window_, -1);
        auto* place = menu.findChild<QMenu*>(ziduravev::widgetName::outputFolderMenu());
        QVERIFY(place);
        QStringList entries;
        // Separators have empty text and are skipped; the checked entry is marked with "*", so the
        // expected list shows the remembered folder as the one in use.
        for (auto* action : place->actions())
            if (!action->text().isEmpty())
                entries << action->text() + QString::fromLatin1(action->isChecked() ? "*" : "");
        auto chosen = QDir::toNativeSeparators(results.filePath("videos"));
        QCOMPARE(entries, (QStringList{"与源文件在同一目录", chosen + "*", "选择文件夹…"}));
        // The first entry is beside-the-source; choosing it resets the note while the folder stays
        // among the recent folders.
        place->actions().first()->trigger();
        QCOMPARE(window_->findChild<QLabel*>(ziduravev::widgetName::note())->text(),
                 QStringLiteral("注意：转换后文件与原文件在同一个目录"));
        QCOMPARE(window_->choices().outputFolder().recentFolders(), QStringList{chosen});
    }

    // A row that failed for a codec MP4 cannot hold says what would convert it, and its menu
    // converts that row again with re-encoding, the setting left as it was.
    void aFailedRowSaysWhatHelpsAndRetriesWithReencoding() {
        // Only the real FFmpeg is used here to refuse VP8 in MP4, so the test is skipped without
        // it.
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        auto webm = media_.filePath("old.webm");
        QVERIFY(makeClip(webm, ClipKind::WebmVp8, 1));
        // No fake deployed: the window converts with the FFmpeg it finds on PATH.
        QVERIFY(openWindow(false));
        QVERIFY(!window_->choices().reencode()->isChecked());
        QVERIFY(dropOn(list()->viewport(), filesData({webm})));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        QCOMPARE(progressCell(0), QStringLiteral("转换失败：编码不支持"));
        // The tooltip holds the reason and a line on what helps, then a blank line and the
        // converter's output; the first two lines are compared exactly, the output only by its
        // heading.
        auto lines = tooltip(0).split('\n');
        QCOMPARE(
            lines.mid(0, 2),
            (QStringList{
                "转换失败：MP4 不支持视频编码 vp8（视频轨 #0:0）",
                "右键菜单中选「重新编码后重试」，或打开「无法无损时重新编码」，可转换此文件"}));
        QVERIFY(tooltip(0).contains("\n\n转换器的输出：\n"));

        QMenu menu;
        fillListMenu(menu, *window_, 0);
        QAction* retry = nullptr;
        for (auto* action : menu.actions())
            if (action->text() == QStringLiteral("重新编码后重试"))
                retry = action;
        QVERIFY(retry && retry->isEnabled());
        // The retry converts only this row with re-encoding; 60 seconds are allowed because
        // re-encoding takes longer.
        retry->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 60000);
        QCOMPARE(progressCell(0), QStringLiteral("转换完毕（有提示）"));
        QVERIFY(tooltip(0).contains("已重新编码：视频轨 #0:0 vp8 → h264"));
        QVERIFY(QFileInfo::exists(media_.filePath("old.mp4")));
        // Retrying with re-encoding leaves the re-encode setting off.
        QVERIFY(!window_->choices().reencode()->isChecked());
    }

    void convertsEveryRowAndEnablesTheButtonAgain() {
        // sleep:100 keeps each conversion going long enough to see the rows' states right after
        // the click.
        qputenv("ZIDURAVEV_FAKE", "sleep:100");
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(3))));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        // Checked without waiting: two rows convert at once and the third waits for a free slot.
        QVERIFY(!startButton()->isEnabled());
        QCOMPARE(progressCell(0), QStringLiteral("转换中..."));
        QCOMPARE(progressCell(1), QStringLiteral("转换中..."));
        QCOMPARE(progressCell(2), QStringLiteral("等待中"));
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        QCOMPARE((QStringList{progressCell(0), progressCell(1), progressCell(2)}),
                 QStringList(3, QStringLiteral("转换完毕")));
        // Every .avi got a .mp4 beside it and nothing else was left in the folder.
        QCOMPARE(filesIn(media_.path()), (QStringList{"clip1.avi", "clip1.mp4", "clip2.avi",
                                                      "clip2.mp4", "clip3.avi", "clip3.mp4"}));
    }

    void aFailedRowSaysWhyAndShowsTheConvertersLines() {
        // exit:3 makes the fake end with exit code 3; the status names the code and the tooltip
        // ends with the lines the fake printed.
        qputenv("ZIDURAVEV_FAKE", "exit:3");
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(1))));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        QCOMPARE(progressCell(0), QStringLiteral("转换失败：退出码 3"));
        QVERIFY(tooltip(0).startsWith("转换失败：退出码 3\n\n"));
        QVERIFY(tooltip(0).endsWith(
            "\n\n转换器的输出：\n[mp4 @ 0x5] something went wrong\nConversion failed!"));
        // A failed row leaves no result file behind.
        QCOMPARE(filesIn(media_.path()), QStringList{"clip1.avi"});
    }

    void aMissingConverterFailsEveryRow() {
        {
            // PATH is empty only while the window is built and is restored at the end of the
            // block; the rows still fail afterwards, so the converter chosen while building the
            // window is the one used.
            EnvironmentVariable searchPath("PATH", ""); // no FFmpeg to fall back on
            QVERIFY(openWindow(false));
        }
        QVERIFY(dropOn(list()->viewport(), filesData(sources(2))));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY(startButton()->isEnabled());
        QCOMPARE(progressCell(0), QStringLiteral("转换失败：缺少转换器"));
        QCOMPARE(progressCell(1), QStringLiteral("转换失败：缺少转换器"));
        // The tooltip names the window's converter path as the file that does not exist.
        QVERIFY(tooltip(1).startsWith("转换失败：缺少转换器\n\n" + window_->converterPath() +
                                      " 不存在"));
    }

    void anEmptyListGivesTheButtonBack() {
        QVERIFY(openWindow(true));
        // Starting with no rows must not leave the button disabled.
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY(startButton()->isEnabled());
    }

    void rowsChangedMidBatchTouchNoOtherRow() {
        // sleep:300 keeps the batch running while the rows are deleted and the late file dropped.
        qputenv("ZIDURAVEV_FAKE", "sleep:300");
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(4))));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        // Delete row 3 (waiting) and the running row 1; then drop one more file.
        list()->selectRow(2);
        QTest::mouseClick(window_->findChild<QPushButton*>(ziduravev::widgetName::deleteButton()),
                          Qt::LeftButton);
        list()->selectRow(0);
        QTest::mouseClick(window_->findChild<QPushButton*>(ziduravev::widgetName::deleteButton()),
                          Qt::LeftButton);
        auto late = media_.filePath("late.avi");
        writeFile(late, soundSource());
        // A file dropped after the start joins the list but not the batch already running.
        QVERIFY(dropOn(list()->viewport(), filesData({late})));
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);

        auto* model = list()->model();
        // Four rows, less two deleted, plus one dropped: clip2, clip4 and late.avi.
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(0, FileListModel::Path).data().toString(),
                 QDir::toNativeSeparators(media_.filePath("clip2.avi")));
        QCOMPARE(progressCell(0), QStringLiteral("转换完毕"));
        QCOMPARE(progressCell(1), QStringLiteral("转换完毕")); // clip4
        QCOMPARE(progressCell(2), QString());                  // dropped mid-batch: not converted
        // Deleting is stopping: neither the running nor the waiting deleted row wrote a file.
        QCOMPARE(filesIn(media_.path()),
                 (QStringList{"clip1.avi", "clip2.avi", "clip2.mp4", "clip3.avi", "clip4.avi",
                              "clip4.mp4", "late.avi"}));
    }

    void clearingMidBatchStopsItAndGivesTheButtonBack() {
        // hang makes the fake never finish, so clearing has two running converters to stop.
        qputenv("ZIDURAVEV_FAKE", "hang");
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(4))));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        // Waits until two converters are writing into media_, meaning both slots are busy.
        QTRY_COMPARE(convertersWriting(media_.path()), 2);
        QTest::mouseClick(window_->findChild<QPushButton*>(ziduravev::widgetName::clearButton()),
                          Qt::LeftButton);
        // Checked without waiting: clearing gives the button back at once.
        QVERIFY(startButton()->isEnabled());
        QCOMPARE(list()->model()->rowCount(), 0);
        // Only the sources remain; the partly written results of the stopped converters were
        // removed.
        QCOMPARE(filesIn(media_.path()),
                 (QStringList{"clip1.avi", "clip2.avi", "clip3.avi", "clip4.avi"}));
    }

    // The list's menu offers what fits each row's state; stopping a row keeps nothing of it
    // while the rest of the batch goes on.
    void theMenuStopsOneRowAndTheRestGoesOn() {
        // sleep:1500 keeps the rows running while their menus are checked.
        qputenv("ZIDURAVEV_FAKE", "sleep:1500");
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(4))));
        // The texts of the enabled entries other than separators, in menu order.
        auto enabled = [&](int row) {
            QMenu menu;
            fillListMenu(menu, *window_, row);
            QStringList on;
            for (auto* action : menu.actions())
                if (action->isEnabled() && !action->text().isEmpty())
                    on << action->text();
            return on;
        };
        // Triggers every entry with that text in a fresh menu for the row.
        auto trigger = [&](int row, const QString& text) {
            QMenu menu;
            fillListMenu(menu, *window_, row);
            for (auto* action : menu.actions())
                if (action->text() == text)
                    action->trigger();
        };
        // These five entries end every menu below, in this order.
        const QStringList settings{"保留全部音轨和字幕", "无法无损时重新编码", "为网络播放优化",
                                   "输出到…", "转换成功后将源文件移到回收站"};
        QCOMPARE(enabled(0), (QStringList{"打开所在文件夹", "删除"} + settings));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        const QStringList running =
            QStringList{"打开所在文件夹", "停止", "删除", "全部停止"} + settings;
        QCOMPARE(enabled(0), running); // converting
        QCOMPARE(enabled(3), running); // waiting
        // With no row there is nothing to stop singly or delete, so only "stop all" and the
        // settings remain.
        QCOMPARE(enabled(-1), (QStringList{"全部停止"} + settings));

        trigger(0, "停止");
        trigger(3, "停止");
        QCOMPARE(progressCell(0), QStringLiteral("已停止"));
        QCOMPARE(progressCell(3), QStringLiteral("已停止"));
        // clip3 took the slot freed by stopping row 0; row 3 was stopped while it waited, so it
        // never ran.
        QCOMPARE(progressCell(2), QStringLiteral("转换中...")); // took the freed slot
        QVERIFY(!startButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        QCOMPARE(progressCell(1), QStringLiteral("转换完毕"));
        QCOMPARE(progressCell(2), QStringLiteral("转换完毕"));
        // Two rows ended: they can go together.
        QCOMPARE(enabled(1), (QStringList{"打开所在文件夹", "打开转换结果", "复制转换命令", "删除",
                                          "移除已完成的行"} +
                              settings));
        // The stopped clip1 and clip4 left no result.
        QCOMPARE(filesIn(media_.path()), (QStringList{"clip1.avi", "clip2.avi", "clip2.mp4",
                                                      "clip3.avi", "clip3.mp4", "clip4.avi"}));
    }

    // With no program to open it (no xdg-open on PATH), the window says so.
    void openingWithoutAnOpenerSaysSo() {
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(1))));
        QTemporaryDir noPrograms;
        {
            // PATH points at an empty folder only while the action runs, so no program can be
            // found to open the folder.
            EnvironmentVariable searchPath("PATH", noPrograms.path().toUtf8());
            QMenu menu;
            fillListMenu(menu, *window_, 0);
            for (auto* action : menu.actions())
                if (action->text() == "打开所在文件夹")
                    action->trigger();
        }
        // The failure is told in a tooltip, which is polled for since it may appear after the
        // trigger returns.
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith("无法打开 " + QDir::toNativeSeparators(media_.path()) +
                                             "：没有能打开它的程序"),
                 qPrintable(QToolTip::text()));
    }

    // What is switched on shows where the user looks: the hint while the list is empty, the
    // start button's tooltip always. Nothing on: the hint as it always was.
    void theSettingsInForceAreSaid() {
        // No ini means every setting starts off and the hint shows its usual text.
        QFile::remove(settings_.filePath("ziduravev.ini"));
        QVERIFY(openWindow(true));
        auto* hint = window_->findChild<QLabel*>(ziduravev::widgetName::hint());
        QCOMPARE(hint->text(), QStringLiteral("文件直接拖进来就行了"));
        QCOMPARE(startButton()->toolTip(), QString());
        // Makes sure re-encoding and the recycle bin are off again even if a check below fails.
        auto settingsOff = settingsOffAtTheEnd();
        window_->choices().reencode()->setChecked(true);
        window_->choices().trashSource()->setChecked(true);
        // The switched-on settings are named in this order, joined by "、".
        QVERIFY2(hint->text().contains("已开启：重新编码、源文件移到回收站"),
                 qPrintable(hint->text()));
        QCOMPARE(startButton()->toolTip(), QStringLiteral("已开启：重新编码、源文件移到回收站"));
        keepScreenPicture(*window_, QStringLiteral("settings-in-force.png"));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(1))));
        // With rows in the list the hint is hidden, while the button's tooltip still names the
        // settings.
        QVERIFY(hint->isHidden());
        QCOMPARE(startButton()->toolTip(), QStringLiteral("已开启：重新编码、源文件移到回收站"));
        window_->choices().reencode()->setChecked(false);
        window_->choices().trashSource()->setChecked(false);
        QCOMPARE(startButton()->toolTip(), QString());
    }

    // Converting an empty list says what to do; a batch's end stays said until the list changes.
    void theHintSaysWhatHappened() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QFile::remove(settings_.filePath("ziduravev.ini"));
        QVERIFY(openWindow(true));
        auto* hint = window_->findChild<QLabel*>(ziduravev::widgetName::hint());
        QTest::mouseClick(startButton(), Qt::LeftButton);
        // Starting an empty list says so in the hint and gives the button back at once.
        QVERIFY(hint->isVisible() && hint->text().contains("列表是空的"));
        QVERIFY(startButton()->isEnabled());

        QVERIFY(dropOn(list()->viewport(), filesData(sources(2))));
        QVERIFY(hint->isHidden());
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        QVERIFY(hint->isVisible());
        // The summary counts the batch's files and how each ended.
        QVERIFY2(hint->text().contains("共 2 个文件：转换完毕 2"), qPrintable(hint->text()));
        keepScreenPicture(*window_, QStringLiteral("batch-summary.png"));
        // Removing the finished rows empties the list, and the hint goes back to its usual text
        // instead of the summary.
        window_->removeFinishedRows();
        QCOMPARE(list()->model()->rowCount(), 0);
        QCOMPARE(hint->text(), QStringLiteral("文件直接拖进来就行了"));
    }

    // A double click opens the row's result, or, before there is one, the source's folder.
    void aDoubleClickOpensTheResultOrTheFolder() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(openWindow(true));
        OpenedUrls opened;
        // Sends file URLs to opened.open instead of the desktop; the guard below removes the
        // handler even after a failure.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        auto forget =
            qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        QVERIFY(dropOn(list()->viewport(), filesData(sources(1))));
        auto doubleClick = [&] {
            // The centre of row 0's Name cell, where both clicks land.
            auto at = list()->visualRect(list()->model()->index(0, FileListModel::Name)).center();
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at); // as a hand does
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        };
        // Before any conversion there is no result, so the double click opens the source's folder.
        doubleClick();
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        doubleClick();
        // First the folder from before the batch, then the result from after it.
        QCOMPARE(opened.paths,
                 (QStringList{QDir::toNativeSeparators(media_.path()),
                              QDir::toNativeSeparators(media_.filePath("clip1.mp4"))}));
    }

    // The command a row ran, as one would type it again: the file's names, never the handles the
    // converter was given.
    void theMenuCopiesTheCommandARowRan() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(openWindow(true));
        // The space in the name checks how the copied command quotes paths.
        auto source = media_.filePath("my clip.avi");
        QVERIFY(writeFile(source, soundSource()));
        QVERIFY(dropOn(list()->viewport(), filesData({source})));
        // The menu as it is now; its entries live as long as `menu`.
        auto copy = [&](QMenu& menu) {
            fillListMenu(menu, *window_, 0);
            for (auto* action : menu.actions())
                if (action->text() == QStringLiteral("复制转换命令"))
                    return action;
            return static_cast<QAction*>(nullptr);
        };
        QMenu before;
        // The entry exists but is disabled while nothing has run.
        QVERIFY(copy(before) && !copy(before)->isEnabled()); // nothing ran yet
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 30000);
        QMenu after;
        auto* entry = copy(after);
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        auto command = QGuiApplication::clipboard()->text();
#ifdef _WIN32
        // On Windows only both native paths are looked for in the command.
        QVERIFY2(command.contains(QDir::toNativeSeparators(source)) &&
                     command.contains(QDir::toNativeSeparators(media_.filePath("my clip.mp4"))),
                 qPrintable(command));
#else
        // Elsewhere the whole command is compared: each path in single quotes, streams copied and
        // metadata kept.
        QCOMPARE(command, window_->converterPath() + " -y -i '" + source +
                              "' -vcodec copy -acodec copy -map_metadata 0 -movflags "
                              "+use_metadata_tags '" +
                              media_.filePath("my clip.mp4") + "'");
#endif
    }

    // Twenty rows with long names: every column in view, no horizontal scroll bar, the names
    // cut in the middle.
    void twentyRowsFitTheList() {
        QVERIFY(openWindow(true));
        QStringList names;
        for (int i = 1; i <= 20; ++i)
            names << QStringLiteral("a very long name of a holiday film %1.avi").arg(i);
        const auto files = writeSoundSources(media_.path(), names);
        QVERIFY(!files.isEmpty());
        QVERIFY(dropOn(list()->viewport(), filesData(files)));
        // Twenty rows are more than the list shows at once, so its vertical scroll bar appears.
        QTRY_VERIFY(list()->verticalScrollBar()->isVisible());
        QVERIFY(!list()->horizontalScrollBar()->isVisible());
        int widths = 0;
        // The column widths added up must not exceed the viewport's width; the message prints
        // both.
        for (int column = 0; column < FileListModel::ColumnCount; ++column)
            widths += list()->columnWidth(column);
        QVERIFY2(
            widths <= list()->viewport()->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(widths).arg(list()->viewport()->width())));
        QCOMPARE(list()->textElideMode(), Qt::ElideMiddle);
        keepScreenPicture(*window_, QStringLiteral("twenty-rows.png"));
    }

    void theDeleteKeyDeletesTheSelectedRow() {
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(2))));
        list()->selectRow(0);
        list()->setFocus();
        // With the list focused, Delete removes the selected first row and leaves clip2.
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(list()->model()->rowCount(), 1);
        QCOMPARE(list()->model()->index(0, FileListModel::Path).data().toString(),
                 QDir::toNativeSeparators(media_.filePath("clip2.avi")));
    }

    void closingTheWindowStopsConvertersAndRemovesTheirFiles() {
        qputenv("ZIDURAVEV_FAKE", "hang");
        QVERIFY(openWindow(true));
        QVERIFY(dropOn(list()->viewport(), filesData(sources(3))));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        // Waits until two converters are writing, so closing has running work to stop.
        QTRY_COMPARE(convertersWriting(media_.path()), 2);
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QVERIFY(!window_->isVisible());
        // Checked right after Escape: the partly written results are already gone once the window
        // has closed.
        QCOMPARE(filesIn(media_.path()), (QStringList{"clip1.avi", "clip2.avi", "clip3.avi"}));
    }

    void aRowWithNotesSaysSoAndListsThem() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QVERIFY(openWindow(false));
        auto multi = media_.filePath("multi.mkv");
        auto plain = media_.filePath("plain.mkv");
        QVERIFY(makeClip(multi, ClipKind::MkvMultiTrack));
        QVERIFY(makeClip(plain, ClipKind::MkvH264Aac));
        QVERIFY(dropOn(list()->viewport(), filesData({multi, plain})));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 60000);
        // The multi-track source converts with notes about the streams it did not copy, which the
        // tooltip lists after the result's path.
        QCOMPARE(progressCell(0), QStringLiteral("转换完毕（有提示）"));
        QCOMPARE(tooltip(0),
                 "转换结果：" + media_.filePath("multi.mp4") +
                     "\n\n未复制：音轨 #0:2 ac3 ger “Kommentar”"
                     "\n未复制：字幕轨 #0:3 subrip chi"
                     "\n未复制（MP4 不支持）：附件 #0:4 application/x-truetype-font “font.ttf”");
        QCOMPARE(progressCell(1), QStringLiteral("转换完毕"));
        QCOMPARE(tooltip(1), "转换结果：" + media_.filePath("plain.mp4"));
        // Told apart at a glance from a plain success.
        auto colour = [&](int row) {
            return list()->model()->index(row, FileListModel::Progress).data(Qt::ForegroundRole);
        };
        // The row with notes gets a foreground colour different from the plain success row's.
        QVERIFY(colour(0).isValid() && colour(0) != colour(1));
    }

    // A result some players cannot play is still converted: the lines are told in the tooltip,
    // the status word stays.
    void aRowSaysWhoCannotPlayItsResult() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QVERIFY(openWindow(false));
        auto hevc = media_.filePath("hevc.mkv");
        QVERIFY(makeClip(hevc, ClipKind::HevcMkv));
        QVERIFY(dropOn(list()->viewport(), filesData({hevc})));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 60000);
        // The status stays a plain success although some players cannot play the result.
        QCOMPARE(progressCell(0), QStringLiteral("转换完毕"));
        QCOMPARE(tooltip(0), "转换结果：" + media_.filePath("hevc.mp4") +
                                 "\n\n浏览器无法播放：视频轨 #0:0 hevc"
                                 "\nWindows 自带播放器无法播放：视频轨 #0:0 hevc");
    }

    void aSettingIsRememberedAndUsed_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("clip");
        QTest::addColumn<QString>("name");
        // streams is the expected audio streams of the result, joined by commas.
        QTest::addColumn<QString>("streams");
        QTest::newRow("every track")
            << "保留全部音轨和字幕" << int(ClipKind::MkvMultiTrack) << "multi.mkv"
            << "audio aac eng,audio ac3 ger";
        // With re-encoding the PCM audio, which fails without it, comes out as ALAC.
        QTest::newRow("re-encode")
            << "无法无损时重新编码" << int(ClipKind::AviMpeg4Pcm) << "pcm.avi"
            << "audio alac und";
    }

    void aSettingIsRememberedAndUsed() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QFETCH(QString, setting);
        QFETCH(int, clip);
        QFETCH(QString, name);
        QFETCH(QString, streams);
        QVERIFY(openWindow(false));
        // The action is found by its object name, which is its menu text.
        auto* action = window_->findChild<QAction*>(setting);
        QVERIFY(action && action->isCheckable() && !action->isChecked());
        auto settingsOff = settingsOffAtTheEnd();
        action->trigger();
        // A second window replaces the first, and the setting has to come back from the ini.
        QVERIFY(openWindow(false)); // a restart
        action = window_->findChild<QAction*>(setting);
        QVERIFY(action->isChecked());

        auto source = media_.filePath(name);
        QVERIFY(makeClip(source, static_cast<ClipKind>(clip)));
        QVERIFY(dropOn(list()->viewport(), filesData({source})));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 60000);
        // The result is named after the source with its extension replaced by .mp4.
        auto result = source.left(source.lastIndexOf('.')) + ".mp4";
        // Only the result's audio stream lines, joined by commas, are compared.
        QCOMPARE(streamsOf(result).filter(QRegularExpression("^audio")).join(','), streams);
        // The guard would switch it off too; triggering it here also checks that it toggles back.
        action->trigger(); // leave the setting as it was
        QVERIFY(!action->isChecked());
    }

    void convertsRealClipsWithTheRealFfmpeg() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QVERIFY(openWindow(false)); // no deploy folder: the FFmpeg on PATH
        auto good = media_.filePath("good.mkv");
        auto bad = media_.filePath("bad.avi");
        QVERIFY(makeClip(good, ClipKind::MkvH264Aac));
        QVERIFY(makeClip(bad, ClipKind::AviMpeg4Pcm));
        QVERIFY(dropOn(list()->viewport(), filesData({good, bad})));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(startButton()->isEnabled(), 60000);
        QCOMPARE(progressCell(0), QStringLiteral("转换完毕"));
        QCOMPARE(progressCell(1), QStringLiteral("转换失败：编码不支持"));
        QVERIFY(
            tooltip(1).startsWith("转换失败：MP4 不支持音频编码 pcm_s16le（音轨 #0:1）\n"
                                  "右键菜单中选「重新编码后重试」，或打开「无法无损时重新编码」，"
                                  "可转换此文件\n\n"));
        // The same hash of the decoded video frames shows the video was copied without change.
        QCOMPARE(decodedVideoMd5(media_.filePath("good.mp4")), decodedVideoMd5(good));
        // The failed bad.avi left no result.
        QVERIFY(!QFile::exists(media_.filePath("bad.mp4")));
    }
};

QTEST_MAIN(BatchInWindowTest)
#include "BatchInWindowTest.moc"
