/*
 * Builds the fixed-size main window and ties together the file list, the conversion batch, folder
 * walks and the announcement request. FileListModel holds the rows. BatchSession runs jobs built
 * from those rows and reports each job by RowId through signals wired straight to the model's
 * setters. Dropped paths become rows either at once or through a FolderWalk that delivers them
 * folder by folder. The hint label over the list shows the empty-list prompt, the choices in
 * force, and the summary of the last batch until the list changes.
 */
#include "MainWindow.h"

#include "Announcement.h"
#include "AnnouncementFetcher.h"
#include "ConversionChoices.h"
#include "ConverterLocation.h"
#include "FileDropTarget.h"
#include "FileListModel.h"
#include "FolderWalk.h"
#include "ListMenu.h"
#include "OutputFolderChoice.h"
#include "ProgramIcon.h"
#include "ProgressDelegate.h"
#include "SponsorWindow.h"
#include "TerminationSignals.h"
#include "WidgetNames.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace ziduravev {
namespace {

// The starting title; showAnnouncement builds on whatever title is current.
const QString kTitle = QStringLiteral("橙舟工坊免费系列 --- ziduravev");
// Name's width without a vertical scroll bar; the bar's width is taken from it when one appears.
constexpr int kNameColumnWidth = 200;

// Every widget here is placed at fixed pixel positions inside the fixed client size.
QPushButton* makeButton(QWidget* window, const QString& name, const QString& text, QRect place) {
    auto* button = new QPushButton(text, window);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

void colourText(QLabel* label, QColor colour) {
    auto palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// buildComponents must run first: mainWindowCreated registers drop targets on the list and hint it
// creates.
MainWindow::MainWindow(MainWindowSettings settings, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags), settings_(std::move(settings)) {
    setObjectName(widgetName::mainWindow());
    setWindowTitle(kTitle);
    setWindowIcon(programIcon());
    fixClientSize(this, kMainWindowClientSize);
    auto palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    buildComponents();
    mainWindowCreated();
}

MainWindow::~MainWindow() {
    // Converters and the request stop before what they report to goes away.
    delete announcement_;
    // Children are destroyed in creation order, and fileList_ was created before batch_; deleting
    // here keeps the model alive while the batch stops and reports.
    delete batch_;
}

void MainWindow::buildComponents() {
    // Created bottom to top: a later sibling is drawn over an earlier one.
    fileList_ = new FileListModel(this);
    list_ = new QTableView(this);
    list_->setObjectName(widgetName::fileList());
    list_->setGeometry(0, 0, 554, 352);
    list_->setModel(fileList_);
    // Only the Progress column uses this delegate; the view is its parent and owns it.
    list_->setItemDelegateForColumn(FileListModel::Progress, new ProgressDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(false);
    // Sorting stays off: the menu and the row methods pass view positions straight to the model,
    // so both orders must match.
    list_->setSortingEnabled(false);
    list_->setWordWrap(false);
    // Long names lose their middle, not the extension; the tooltip has them whole.
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a vertical scroll bar the names give up its width, so every column stays in view.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int most) {
        // most is the largest scroll value, 0 while every row fits. With a bar 16 pixels wide the
        // Name column becomes 184, and the columns still fit.
        auto bar = most > 0 ? list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        list_->setColumnWidth(FileListModel::Name, kNameColumnWidth - bar);
    });
    list_->setFrameShape(QFrame::Box);
    list_->setFrameShadow(QFrame::Plain);
    list_->verticalHeader()->hide();
    // Rows are six pixels taller than the font's line height.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    auto* header = list_->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A minimum of 0 is what lets Path be given width 0 below.
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    // Path is hidden by its zero width. 50+0+200+80+80+140 = 550 fits the 554-pixel list inside
    // its one-pixel box frame, so no horizontal bar is needed.
    const int widths[FileListModel::ColumnCount] = {50, 0, kNameColumnWidth, 80, 80, 140};
    for (int column = 0; column < FileListModel::ColumnCount; ++column)
        list_->setColumnWidth(column, widths[column]);
    // The selection stays visible when the list loses the focus.
    auto listPalette = list_->palette();
    listPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         listPalette.color(QPalette::Active, QPalette::Highlight));
    listPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         listPalette.color(QPalette::Active, QPalette::HighlightedText));
    list_->setPalette(listPalette);

    auto* deleteButton =
        makeButton(this, widgetName::deleteButton(), tr("删除选中"), {119, 359, 96, 32});
    auto* clearButton =
        makeButton(this, widgetName::clearButton(), tr("清空列表"), {232, 359, 96, 32});
    // Kept as a member because a running batch disables it and showHint sets its tooltip.
    startButton_ = makeButton(this, widgetName::startButton(), tr("无损转换"), {7, 359, 96, 32});

    hint_ = new QLabel(tr("文件直接拖进来就行了"), this);
    hint_->setObjectName(widgetName::hint());
    // The hint lies over the middle of the list, covering a few rows.
    hint_->setGeometry(96, 120, 344, 80);
    hint_->setAlignment(Qt::AlignCenter);
    auto hintFont = hint_->font();
    hintFont.setBold(true);
    hintFont.setPixelSize(29);
    hint_->setFont(hintFont);
    colourText(hint_, QColor(0, 136, 255));
    auto hintPalette = hint_->palette();
    hintPalette.setColor(QPalette::Window, hintPalette.color(QPalette::Button));
    hint_->setPalette(hintPalette);
    // Filled with the button colour, so the list's rows do not show through it.
    hint_->setAutoFillBackground(true);

    dropTarget_ = new FileDropTarget(this);
    dropTarget_->setObjectName(widgetName::dropTarget());

    auto* sponsorButton =
        makeButton(this, widgetName::sponsorButton(), tr("赞助作者"), {456, 357, 88, 57});

    note_ = new QLabel(this);
    note_->setObjectName(widgetName::note());
    note_->setGeometry(8, 400, 224, 16);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The note shows the window's white background, with only its text in red.
    note_->setAttribute(Qt::WA_TranslucentBackground);
    colourText(note_, QColor(255, 0, 0));

    connect(sponsorButton, &QPushButton::clicked, this, &MainWindow::openSponsorWindow);
    connect(clearButton, &QPushButton::clicked, this, &MainWindow::clearList);
    connect(deleteButton, &QPushButton::clicked, this, &MainWindow::deleteSelectedRow);
    connect(startButton_, &QPushButton::clicked, this, &MainWindow::startBatch);
    connect(dropTarget_, &FileDropTarget::filesDropped, this, &MainWindow::addDroppedFiles);
    // buildListMenu calls showHint and showWhereResultsGo, which touch startButton_, hint_ and
    // note_, so it must come after they exist.
    buildListMenu();
    // Escape closes the window, which goes through closeEvent and stops the batch.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

std::unique_ptr<QSettings> MainWindow::openSettings() const {
    // An explicit settings file is read as INI; otherwise the platform's usual store is used under
    // organization and application name "ziduravev".
    if (!settings_.settingsFile.isEmpty())
        return std::make_unique<QSettings>(settings_.settingsFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("ziduravev"), QStringLiteral("ziduravev"));
}

// What is added to the window lives in the list's context menu; the layout stays as it is.
void MainWindow::buildListMenu() {
    choices_ = new ConversionChoices([this] { return openSettings(); }, this);
    connect(&choices_->outputFolder(), &OutputFolderChoice::changed, this,
            &MainWindow::showWhereResultsGo);
    // Called once for the starting values, then again on each change.
    showWhereResultsGo();
    connect(choices_, &ConversionChoices::changed, this, [this] { showHint(); });
    showHint();
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // indexAt gives -1 outside any row, and the menu then holds only the batch-wide actions.
        // Selecting the row makes the delete button act on the row the menu was opened for.
        auto row = list_->indexAt(position).row();
        if (row >= 0)
            list_->selectRow(row);
        // On the stack: exec blocks until the menu closes, and any triggered action runs inside
        // that call.
        QMenu menu(list_);
        fillListMenu(menu, *this, row);
        menu.exec(list_->viewport()->mapToGlobal(position));
    });
    new QShortcut(QKeySequence::Delete, list_, this, &MainWindow::deleteSelectedRow);
    connect(list_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
}

void MainWindow::showHint(const QString& message) {
    // The start button's tooltip lists the choices in force whether or not the hint is shown, e.g.
    // two choices joined with the Chinese enumeration comma.
    auto on = choices_->inForce();
    auto inForce = on.isEmpty() ? QString() : tr("已开启：%1").arg(on.join(tr("、")));
    startButton_->setToolTip(inForce);
    // With no message, the hint shows only on an empty list. A message, such as the batch summary,
    // shows even over rows.
    if (message.isEmpty() && fileList_->rowCount() > 0) {
        hint_->hide();
        return;
    }
    // Escaped because the label may switch to rich text, where a file name with "<" would be read
    // as markup.
    auto text = message.isEmpty() ? tr("文件直接拖进来就行了") : message.toHtmlEscaped();
    if (message.isEmpty() && on.isEmpty()) {
        hint_->setTextFormat(Qt::PlainText); // the hint as it always was
        hint_->setText(text);
    } else {
        // A message or the settings in a smaller hand below: the hint's room is 344 x 80.
        hint_->setTextFormat(Qt::RichText);
        auto small = QStringLiteral("<span style=\"font-size:14px\">%1</span>");
        // A message drops to 14 pixels, while the plain hint keeps the 29-pixel bold font; the
        // choices line always goes below at 14 pixels.
        hint_->setText((message.isEmpty() ? text : small.arg(text)) +
                       (inForce.isEmpty()
                            ? QString()
                            : QStringLiteral("<br>") + small.arg(inForce.toHtmlEscaped())));
    }
    hint_->setWordWrap(true);
    hint_->show();
}

void MainWindow::showWhereResultsGo() {
    auto folder = choices_->outputFolder().folder();
    if (folder.isEmpty()) {
        note_->setText(tr("注意：转换后文件与原文件在同一个目录"));
        note_->setToolTip(QString());
        return;
    }
    // The folder's two ends tell it best; the whole path is in the tooltip.
    auto text = tr("注意：转换后文件存到 %1");
    // room is the label's width minus the text drawn with an empty folder. With a 224-pixel label
    // and 120 pixels of fixed text, the folder gets 104 pixels, elided in the middle.
    auto room = note_->width() - note_->fontMetrics().horizontalAdvance(text.arg(QString()));
    note_->setText(text.arg(note_->fontMetrics().elidedText(folder, Qt::ElideMiddle, room)));
    note_->setToolTip(text.arg(folder));
}

void MainWindow::mainWindowCreated() {
    // The hint lies over the list: a drop on it reaches the list as well.
    dropTarget_->registerTarget(list_->viewport());
    dropTarget_->registerTarget(hint_);
    // Must be set before connectBatch, which hands it to the new BatchSession.
    converterPath_ =
        QString::fromStdString(ziduravev::converterPath(settings_.programDirectory.toStdString()));
    connectBatch();
    // Fetched only once the window is built; the title changes when an announcement is found.
    announcement_ = new AnnouncementFetcher(settings_.announcementAddress, this);
    connect(announcement_, &AnnouncementFetcher::announcementFound, this,
            &MainWindow::showAnnouncement);
    announcement_->start();
}

void MainWindow::showAnnouncement(const QString& announcement) {
    setWindowTitle(QString::fromStdString(
        titleWithAnnouncement(windowTitle().toStdString(), announcement.toStdString())));
}

void MainWindow::closeOnTerminationSignals(TerminationSignals& termination) {
    connect(&termination, &TerminationSignals::received, this, [this](int signalNumber) {
        close();
        // Closing first runs closeEvent and stops the converters. The exit code follows the
        // shell's 128-plus-signal rule, so SIGTERM (15) gives 143.
        QCoreApplication::exit(128 + signalNumber);
    });
}

void MainWindow::connectBatch() {
    batch_ = new BatchSession(
        converterPath_, [model = fileList_](RowId id) { return model->rowById(id) != nullptr; },
        this);
    connect(batch_, &BatchSession::jobWaiting, fileList_, &FileListModel::setWaiting);
    connect(batch_, &BatchSession::jobStarted, fileList_, &FileListModel::setConverting);
    connect(batch_, &BatchSession::jobPercentChanged, fileList_, &FileListModel::setPercent);
    connect(batch_, &BatchSession::jobFinished, fileList_, &FileListModel::setFinished);
    // The button is the context object, so this connection goes away with it.
    connect(batch_, &BatchSession::finished, startButton_,
            [button = startButton_] { button->setEnabled(true); });
    reportBatchToTheDesktop();
}

// A user who looked away learns from the task bar how far the batch is, and from one
// notification how it ended; one who watches the window reads its rows instead.
void MainWindow::reportBatchToTheDesktop() {
    connect(batch_, &BatchSession::progressChanged, this,
            [this] { desktop_.showProgress(batch_->progress().share()); });
    connect(batch_, &BatchSession::finished, this, [this] {
        // A batch with no jobs leaves the hint and the desktop silent. The notification appears
        // only when the user is looking elsewhere.
        const auto& counts = batch_->counts();
        // The window says how the batch ended, until the list changes.
        if (counts.total() > 0)
            showHint(summaryLine(counts));
        desktop_.clearProgress();
        if (counts.total() > 0 && !isActiveWindow())
            desktop_.notify(QStringLiteral("ziduravev"), summaryLine(counts));
    });
}

BatchJob MainWindow::jobFor(const FileRow& row) const {
    // The target folder joins the chosen output folder with the row's subfolder. With no folder
    // chosen, the note says results go beside the originals.
    return {row.id, row.path, row.targetFormat,
            targetFolderFor(choices_->outputFolder().folder(), row.subfolder)};
}

void MainWindow::startJobs(std::vector<BatchJob> jobs, ConversionOptions options) {
    // Disabled until the batch's finished signal re-enables it, so one batch runs at a time
    // through the button.
    startButton_->setEnabled(false);
    desktop_.showProgress(0);
    batch_->start(std::move(jobs), options);
}

void MainWindow::startBatch() {
    if (fileList_->rowCount() == 0) {
        showHint(tr("列表是空的：先把视频文件拖进来，再按「无损转换」"));
        return;
    }
    showHint();
    // The rows listed now form the batch; rows dropped later wait for the next one.
    std::vector<BatchJob> jobs;
    for (const auto& row : fileList_->rows())
        if (row.state != RowState::AlreadyMp4)
            jobs.push_back(jobFor(row));
    startJobs(std::move(jobs), choices_->options());
}

void MainWindow::retryWithReencoding(int row) {
    if (isConverting() || row < 0 || row >= fileList_->rowCount())
        return;
    auto options = choices_->options();
    // Only this copy of the options forces re-encoding; the saved choice stays as the user set it.
    options.reencode = true;
    startJobs({jobFor(fileList_->rows()[static_cast<std::size_t>(row)])}, options);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing ends the program at once: converters stop and their temporary files go.
    batch_->stopAll();
    // The announcement request is dropped too, so nothing reports to a window that is closing.
    announcement_->abort();
    event->accept();
}

void MainWindow::addDroppedFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    hint_->hide();
    startButton_->setFocus(); // the drop is done
    // Plain files are named at once. A folder in the drop sends the whole drop through a
    // FolderWalk, which keeps the rows in drop order.
    if (std::none_of(paths.begin(), paths.end(),
                     [](const QString& path) { return QFileInfo(path).isDir(); })) {
        appendRows(namedOneByOne(paths));
        return;
    }
    // A folder may hold a whole disk: its videos arrive as they are found.
    auto* walk = new FolderWalk(paths, this);
    connect(walk, &FolderWalk::found, this, &MainWindow::appendRows);
    // The walk is a child of the window, so closing mid-walk destroys it; its destructor stops the
    // thread and waits.
    connect(walk, &FolderWalk::finished, walk, &QObject::deleteLater);
}

void MainWindow::appendRows(const FoundFiles& files) {
    // appendFiles gives none when no path had an extension; value_or(0) then scrolls to the top
    // row.
    auto lastRow = fileList_->appendFiles(files);
    // The view lays out new rows later; it must know them before it can scroll to one.
    list_->doItemsLayout();
    list_->scrollTo(fileList_->index(lastRow.value_or(0), 0));
}

void MainWindow::deleteSelectedRow() {
    auto selected = list_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // Selection is single-row, so the first selected row is the only one.
    deleteRow(selected.first().row());
}

void MainWindow::deleteRow(int row) {
    if (row < 0 || row >= fileList_->rowCount())
        return;
    // Stopped by id while the row still exists, since stopRow looks the id up by position.
    stopRow(row); // a deleted row's job writes nothing
    fileList_->removeRowAt(row);
    list_->selectionModel()->clearSelection();
    showHint();
}

void MainWindow::clearList() {
    // stopAll lets the batch end now, so the start button is enabled again.
    stopAll(); // the button comes back at once
    fileList_->clear();
    showHint();
}

void MainWindow::removeFinishedRows() {
    // Walking backwards keeps unvisited positions valid: with rows 1 and 2 ended out of 0–3, row 2
    // goes first, then row 1.
    for (int row = fileList_->rowCount() - 1; row >= 0; --row) {
        if (hasEnded(fileList_->rows()[static_cast<std::size_t>(row)].state))
            fileList_->removeRowAt(row);
    }
    list_->selectionModel()->clearSelection();
    showHint();
}

void MainWindow::openRow(int row) {
    if (row < 0 || row >= fileList_->rowCount())
        return;
    const auto& file = fileList_->rows()[static_cast<std::size_t>(row)];
    // A converted row opens its result if the file is still there; any other row opens the folder
    // that holds its source.
    openInDesktop(this, isConverted(file.state) && QFileInfo::exists(file.outputPath)
                            ? file.outputPath
                            : QFileInfo(file.path).absolutePath());
}

void MainWindow::stopRow(int row) {
    // The batch addresses jobs by RowId, so the position is turned into the row's id here.
    if (row >= 0 && row < fileList_->rowCount())
        batch_->stopJob(fileList_->rows()[static_cast<std::size_t>(row)].id);
}

void MainWindow::stopAll() {
    batch_->stopAll();
}

bool MainWindow::isConverting() const {
    return batch_->isRunning();
}

void MainWindow::openSponsorWindow() {
    // Modal: exec blocks until the sponsor window closes, and it is destroyed on return.
    SponsorWindow sponsor(this);
    sponsor.exec();
}

} // namespace ziduravev
