/*
 * Tests the main window through its widgets as a user meets them. Each case gets a fresh
 * MainWindow built in init from one empty temporary program folder, shown and exposed, then
 * destroyed in cleanup, so no rows, selection or dialog carries over between cases. Widgets are
 * found by object name through the WidgetNames helpers. Files go in by simulated drops on the
 * list's viewport or the hint, and are read back one column at a time through the list's model.
 * The cases cover fixed geometry and styling, the sponsor dialog, folder walks that run off the
 * window's thread, numbering after deletion, and when the hint shows.
 */
#include "MainWindow.h"

#include "FileListModel.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "WidgetNames.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// Counts the unique pixel values by visiting every pixel. A grab of the 405 by 462 sponsor window
// is about 187,000 lookups, which is enough to tell a drawn card from a blank window.
int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    // QSet::size returns qsizetype, and the callers compare the result with an int.
    return static_cast<int>(colours.size());
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init and cleanup can rebuild the window for each case, and so that
    // the folder-walk case can destroy it while the walk is still running.
    std::unique_ptr<MainWindow> window_;
    // Made once per test object and shared by every case. It stays empty, so converterPath has no
    // deploy folder here to prefer.
    QTemporaryDir programDirectory_;

    QTableView* list() {
        return window_->findChild<QTableView*>(ziduravev::widgetName::fileList());
    }
    QLabel* hint() { return window_->findChild<QLabel*>(ziduravev::widgetName::hint()); }
    QPushButton* button(const QString& name) { return window_->findChild<QPushButton*>(name); }
    // The display text of every row in one column, top to bottom. It is empty when the model has
    // no rows.
    QStringList column(int column) {
        QStringList cells;
        auto* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            cells.append(model->index(row, column).data().toString());
        return cells;
    }
    // Selects through the view, whose selection is what the delete button acts on.
    void selectRow(int row) { list()->selectRow(row); }

private Q_SLOTS:
    void init() {
        window_ = std::make_unique<MainWindow>(
            MainWindowSettings{.programDirectory = programDirectory_.path()});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Destroys the window before the next init makes another, so two main windows never exist at
    // once.
    void cleanup() { window_.reset(); }

    void hasItsTitleAndAFixedSize() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("橙舟工坊免费系列 --- ziduravev"));
        // 554 by 418 holds every component: the list ends at y 352 and the note's bottom edge is
        // at 416.
        QCOMPARE(window_->size(), QSize(554, 418));
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::white));
        // The program's own icon, in the task bar's sizes, not the window system's default.
        auto sizes = window_->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(48, 48)) && sizes.contains(QSize(256, 256)));
        // Full alpha at the centre of the 48 pixel image shows that the icon has drawn content
        // there rather than a transparent default.
        QCOMPARE(window_->windowIcon().pixmap(48).toImage().pixelColor(24, 24).alpha(), 255);
    }

    // Geometries are in window coordinates. The list spans the full 554 pixel width, the buttons
    // sit just below it, and the note runs along the bottom.
    void placesEveryComponent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("note") << QStringLiteral("透明标签1") << QRect(8, 400, 224, 16)
                              << QStringLiteral("注意：转换后文件与原文件在同一个目录");
        QTest::newRow("sponsor") << QStringLiteral("按钮1") << QRect(456, 357, 88, 57)
                                 << QStringLiteral("赞助作者");
        QTest::newRow("hint") << QStringLiteral("标签_提示") << QRect(96, 120, 344, 80)
                              << QStringLiteral("文件直接拖进来就行了");
        QTest::newRow("start") << QStringLiteral("按钮_开始转换") << QRect(7, 359, 96, 32)
                               << QStringLiteral("无损转换");
        QTest::newRow("clear") << QStringLiteral("按钮2") << QRect(232, 359, 96, 32)
                               << QStringLiteral("清空列表");
        QTest::newRow("delete") << QStringLiteral("按钮_删除选中") << QRect(119, 359, 96, 32)
                                << QStringLiteral("删除选中");
        QTest::newRow("list") << QStringLiteral("超级列表框1") << QRect(0, 0, 554, 352)
                              << QString();
    }

    void placesEveryComponent() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // Found by object name alone, so a renamed widget fails the QVERIFY below rather than the
        // geometry check.
        auto* component = window_->findChild<QWidget*>(name);
        QVERIFY(component);
        QCOMPARE(component->geometry(), geometry);
        QVERIFY(component->isVisible());
        QVERIFY(component->isEnabled());
        // Each component must lie wholly inside the window's rectangle, so none is clipped by the
        // fixed size.
        QVERIFY(window_->rect().contains(component->geometry()));
        // Only labels and buttons have their text checked. The list row's empty text is never
        // used.
        if (auto* label = qobject_cast<QLabel*>(component))
            QCOMPARE(label->text(), text);
        if (auto* pushButton = qobject_cast<QPushButton*>(component))
            QCOMPARE(pushButton->text(), text);
    }

    void stacksComponentsInLayoutOrder() {
        // The hint is drawn over the list, the sponsor button and the note over everything.
        auto children = window_->children();
        // children() lists widgets in creation order, and a later sibling paints over an earlier
        // one, so a larger index means the widget is drawn higher.
        auto depth = [&](const QString& name) {
            return children.indexOf(window_->findChild<QWidget*>(name));
        };
        QVERIFY(depth(ziduravev::widgetName::note()) >
                depth(ziduravev::widgetName::sponsorButton()));
        QVERIFY(depth(ziduravev::widgetName::sponsorButton()) >
                depth(ziduravev::widgetName::hint()));
        QVERIFY(depth(ziduravev::widgetName::hint()) > depth(ziduravev::widgetName::startButton()));
        QVERIFY(depth(ziduravev::widgetName::deleteButton()) >
                depth(ziduravev::widgetName::fileList()));
        // The drop target only has to exist as a named child object; it need not be a widget.
        QVERIFY(window_->findChild<QObject*>(ziduravev::widgetName::dropTarget()));
    }

    void stylesTheLabels() {
        QCOMPARE(hint()->palette().color(QPalette::WindowText), QColor(0, 136, 255));
        QVERIFY(hint()->font().bold());
        QCOMPARE(hint()->font().pixelSize(), 29);
        // The hint fills its own background, so the list behind it does not show through. The note
        // does not, so the white window shows around its text.
        QVERIFY(hint()->autoFillBackground());
        auto* note = window_->findChild<QLabel*>(ziduravev::widgetName::note());
        QCOMPARE(note->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(!note->autoFillBackground());
    }

    void showsTheSixColumns() {
        const QStringList titles{QStringLiteral("序号"),     QStringLiteral("文件目录"),
                                 QStringLiteral("文件名字"), QStringLiteral("文件格式"),
                                 QStringLiteral("转换格式"), QStringLiteral("转换进度")};
        // The directory column's width of 0 keeps the paths in the model while they take no room
        // in the view.
        const QList<int> widths{50, 0, 200, 80, 80, 140};
        auto* header = list()->horizontalHeader();
        QCOMPARE(list()->model()->columnCount(), 6);
        QStringList shownTitles;
        QList<int> shownWidths;
        for (int column = 0; column < 6; ++column) {
            shownTitles << list()->model()->headerData(column, Qt::Horizontal).toString();
            shownWidths << header->sectionSize(column);
        }
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownWidths, widths);
        QVERIFY(!header->sectionsMovable());
        QVERIFY(!list()->showGrid());
        QCOMPARE(list()->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list()->model()->rowCount(), 0);
    }

    void escapeClosesTheWindow() {
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        // Escape hides the window; the test checks visibility, not destruction.
        QVERIFY(!window_->isVisible());
    }

    void sponsorButtonOpensAFreshModalWindowEachTime() {
        // Two openings check that each click builds and shows the dialog again, not only the first
        // one.
        for (int opening = 0; opening < 2; ++opening) {
            QString title;
            QSize size;
            bool fixed = false;
            bool ownedByMain = false;
            int colours = 0;
            // The handler has to be armed before the click. The click does not return until the
            // modal's exec() ends, and the handler ends it by pressing Escape.
            whenModalOpens([&](QWidget* sponsor) {
                colours = distinctColours(sponsor->grab().toImage());
                title = sponsor->windowTitle();
                size = sponsor->size();
                fixed = sponsor->minimumSize() == sponsor->maximumSize();
                ownedByMain = sponsor->parentWidget() == window_.get();
                QTest::keyClick(sponsor, Qt::Key_Escape);
            });
            QTest::mouseClick(button(ziduravev::widgetName::sponsorButton()), Qt::LeftButton);
            // exec() returned: Esc closed the sponsor window and only it.
            QCOMPARE(title, QStringLiteral("赞助作者"));
            QCOMPARE(size, QSize(405, 462));
            QVERIFY(fixed);
            QVERIFY(ownedByMain);
            // The card is drawn: a blank window would hold one or two colours.
            QVERIFY2(colours > 200, qPrintable(QString::number(colours)));
            QVERIFY(window_->isVisible());
            // No modal widget is left active after Escape, so the main window takes input again.
            QVERIFY(!QApplication::activeModalWidget());
        }
    }

    void aDroppedFolderAddsTheVideosInside() {
        QTemporaryDir media;
        // The folder's own name contains a dot, so the walk must treat it as a folder and not as a
        // file with a suffix.
        QVERIFY(QDir(media.path()).mkpath("片库.2024/sub"));
        for (const auto& name : {"片库.2024/b10.mkv", "片库.2024/b9.avi", "片库.2024/sub/c.mp4",
                                 "片库.2024/cover.jpg", "loose.txt"}) {
            QFile file(media.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(dropOn(list()->viewport(),
                       filesData({media.filePath("片库.2024"), media.filePath("loose.txt")})));
        // QTRY because the walk is asynchronous. cover.jpg is skipped inside the folder, yet the
        // loose .txt dropped directly is kept, and b9 comes before b10.
        QTRY_COMPARE(column(FileListModel::Path),
                     nativePaths(QStringList{
                         media.filePath("片库.2024/b9.avi"), media.filePath("片库.2024/b10.mkv"),
                         media.filePath("片库.2024/sub/c.mp4"), media.filePath("loose.txt")}));
        // Numbers run 1 to 4 across the walked files and the loose file alike.
        QCOMPARE(column(FileListModel::Number), (QStringList{"1", "2", "3", "4"}));
    }

    // A folder is walked off the window's thread: the drop returns at once and the rows come
    // as they are found; closing the window mid-walk stops the walk.
    void aLargeFolderNeverHoldsUpTheWindow() {
        QTemporaryDir media;
        constexpr int kFolders = 40;
        // 40 folders of 50 files each give 2,000 rows to wait for.
        constexpr int kFilesEach = 50;
        for (int folder = 0; folder < kFolders; ++folder) {
            auto path = media.filePath(QStringLiteral("d%1").arg(folder));
            QVERIFY(QDir().mkpath(path));
            for (int file = 0; file < kFilesEach; ++file)
                QVERIFY(
                    QFile(path + QStringLiteral("/f%1.mkv").arg(file)).open(QIODevice::WriteOnly));
        }
        QVERIFY(dropOn(list()->viewport(), filesData({media.path()})));
        // Zero rows right after the drop shows that the drop returned before the walk added
        // anything. The hint is hidden at once all the same.
        QCOMPARE(list()->model()->rowCount(), 0); // the drop did not wait for the walk
        QVERIFY(window_->findChild<QLabel*>(ziduravev::widgetName::hint())->isHidden());
        QTRY_COMPARE(list()->model()->rowCount(), kFolders * kFilesEach);

        // The folder 20,000 times is a walk of minutes: a window that waited for it on closing
        // would pass Qt Test's time-out for one case.
        QVERIFY(dropOn(list()->viewport(), filesData(QStringList(20000, media.path()))));
        window_.reset(); // mid-walk: the walk stops, and nothing it found lands anywhere
        // A short wait lets any queued results from the stopped walk be delivered after the window
        // is gone, where they must land nowhere.
        QTest::qWait(50);
    }

    void converterPathPrefersTheDeployFolder() {
        QString expectedFallback = window_->converterPath();
        // Without a deploy folder, the fallback either lies outside the program folder or is the
        // deploy path in its 64 or its 32 variant.
        QVERIFY(!expectedFallback.startsWith(QDir::toNativeSeparators(programDirectory_.path())) ||
                expectedFallback == deployedConverter(programDirectory_.path()) ||
                expectedFallback == deployedConverter(programDirectory_.path())
                                        .replace(QDir::toNativeSeparators("/deploy/64/"),
                                                 QDir::toNativeSeparators("/deploy/32/")));

        QTemporaryDir withDeploy;
        auto converter = deployedConverter(withDeploy.path());
        QVERIFY(QDir().mkpath(QFileInfo(converter).path()));
        QFile file(converter);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fake converter gets owner read, write and execute permission, like a real program
        // file.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        file.close();
        // A second window whose program folder holds the deploy converter must report that
        // converter's path.
        MainWindow deployed({.programDirectory = withDeploy.path()});
        QCOMPARE(deployed.converterPath(), converter);
    }

    void droppedFilesBecomeRows() {
        // /v/folder has no suffix and is dropped. films.2020 is kept with .2020 as its format, so
        // four of the five names become rows.
        QVERIFY(dropOn(list()->viewport(),
                       filesData({QStringLiteral("/v/clip.avi"), QStringLiteral("/v/folder"),
                                  QStringLiteral("/v/a.b.mkv"), QStringLiteral("/v/clip.MP4"),
                                  QStringLiteral("/v/films.2020")})));
        QCOMPARE(column(0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(column(1),
                 nativePaths({"/v/clip.avi", "/v/a.b.mkv", "/v/clip.MP4", "/v/films.2020"}));
        // Names split at the last dot: a.b.mkv gives the name a.b and the format .mkv. The case of
        // .MP4 is kept as dropped.
        QCOMPARE(column(2), (QStringList{"clip", "a.b", "clip", "films"}));
        QCOMPARE(column(3), (QStringList{".avi", ".mkv", ".MP4", ".2020"}));
        QCOMPARE(column(4), (QStringList{"mp4", "mp4", "mp4", "mp4"}));
        QCOMPARE(column(5), (QStringList{"", "", "", ""}));
        QVERIFY(hint()->isHidden());
    }

    void theSameFileTwiceFillsTwoRows() {
        QVERIFY(dropOn(list()->viewport(), filesData({"/v/a.avi"})));
        QVERIFY(dropOn(list()->viewport(), filesData({"/v/a.avi"})));
        // Duplicates are not merged; each drop adds its own row with the next number.
        QCOMPARE(column(0), (QStringList{"1", "2"}));
        QCOMPARE(column(1), nativePaths({"/v/a.avi", "/v/a.avi"}));
        QCOMPARE(column(2), (QStringList{"a", "a"}));
    }

    void dropOnTheHintReachesTheList() {
        // The hint passes drops on to the list. A suffix that is not Latin text is split at the
        // dot like any other.
        QVERIFY(dropOn(hint(), filesData({QStringLiteral("/v/视频.文件")})));
        QCOMPARE(column(2), QStringList{QStringLiteral("视频")});
        QCOMPARE(column(3), QStringList{QStringLiteral(".文件")});
    }

    void refusesEverythingButFiles() {
        auto* text = new QMimeData;
        text->setText(QStringLiteral("/v/clip.avi"));
        // Plain text that merely looks like a path is refused, and so is an https URL: only local
        // file URLs are taken.
        QVERIFY(!dropOn(list()->viewport(), text));
        auto* link = new QMimeData;
        link->setUrls({QUrl(QStringLiteral("https://example.org/clip.avi"))});
        QVERIFY(!dropOn(list()->viewport(), link));
        QCOMPARE(list()->model()->rowCount(), 0);
        QVERIFY(hint()->isVisible());
        // Only the list and the hint take drops.
        QVERIFY(!dropOn(button(ziduravev::widgetName::sponsorButton()),
                        filesData({QStringLiteral("/v/clip.avi")})));
    }

    void dropWithoutExtensionsStillHidesTheHintAndScrollsToTheTop() {
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many.append(QStringLiteral("/v/clip%1.avi").arg(i));
        // Forty rows overflow the 352 pixel list, so the scroll bar gets a range. After the drop,
        // the view sits at the bottom.
        QVERIFY(dropOn(list()->viewport(), filesData(many)));
        auto* scroll = list()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum()); // the last row added is in view

        // A drop that adds no row still scrolls back to the top and keeps the hint hidden.
        QVERIFY(dropOn(list()->viewport(), filesData({QStringLiteral("/v/folder")})));
        QCOMPARE(list()->model()->rowCount(), 40);
        QCOMPARE(scroll->value(), 0);
        QVERIFY(hint()->isHidden());
    }

    void numbersKeepTheirGapsAfterADeletion() {
        QVERIFY(dropOn(list()->viewport(),
                       filesData({QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"),
                                  QStringLiteral("/v/c.avi")})));
        selectRow(1);
        QTest::mouseClick(button(ziduravev::widgetName::deleteButton()), Qt::LeftButton);
        // Numbers are not renumbered after a deletion: a and c keep 1 and 3.
        QCOMPARE(column(0), (QStringList{"1", "3"}));
        // The selection does not move on: a second click deletes nothing.
        QTest::mouseClick(button(ziduravev::widgetName::deleteButton()), Qt::LeftButton);
        QCOMPARE(list()->model()->rowCount(), 2);

        QVERIFY(dropOn(list()->viewport(), filesData({QStringLiteral("/v/a.avi")})));
        // Trace: a=1 and c=3 remain, and the added row also shows 3, so two rows can carry the
        // same number.
        QCOMPARE(column(0), (QStringList{"1", "3", "3"}));
        QCOMPARE(column(1), nativePaths({"/v/a.avi", "/v/c.avi", "/v/a.avi"}));
    }

    void deletingTheLastRowOrClearingShowsTheHint() {
        QVERIFY(dropOn(list()->viewport(), filesData({QStringLiteral("/v/a.avi")})));
        selectRow(0);
        QTest::mouseClick(button(ziduravev::widgetName::deleteButton()), Qt::LeftButton);
        QCOMPARE(list()->model()->rowCount(), 0);
        QVERIFY(hint()->isVisible());

        QVERIFY(dropOn(list()->viewport(),
                       filesData({QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi")})));
        QTest::mouseClick(button(ziduravev::widgetName::clearButton()), Qt::LeftButton);
        QCOMPARE(list()->model()->rowCount(), 0);
        QVERIFY(hint()->isVisible());
        // Clearing a list that is already empty is harmless and leaves the hint shown.
        QTest::mouseClick(button(ziduravev::widgetName::clearButton()),
                          Qt::LeftButton); // already empty
        QVERIFY(hint()->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
