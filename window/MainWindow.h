#pragma once

#include "BatchSession.h"
#include "DesktopReport.h"
#include "FileRow.h"
#include "FolderExpansion.h"

#include <QString>
#include <QWidget>
#include <memory>

class QSettings;

class QAction;
class QLabel;
class QPushButton;
class QTableView;

namespace ziduravev {

class AnnouncementFetcher;
class FileDropTarget;
class FileListModel;
class ConversionChoices;
class TerminationSignals;

struct MainWindowSettings {
    QString programDirectory = {};    // where deploy/ is looked for
    QString announcementAddress = {}; // empty: no announcement
    QString settingsFile = {};        // empty: the user's own settings
};

class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(MainWindowSettings settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    const QString& converterPath() const { return converterPath_; }
    FileListModel& fileList() { return *fileList_; }

    void addDroppedFiles(const QStringList& paths);
    void deleteSelectedRow();
    void deleteRow(int row);
    void clearList();
    // Stop a row's job (waiting or converting), or the whole batch; the rest goes on.
    void stopRow(int row);
    void stopAll();
    bool isConverting() const;
    ConversionChoices& choices() { return *choices_; }
    void openSponsorWindow();
    void startBatch();
    // Converts the row again, re-encoding what MP4 cannot hold, when no batch runs.
    void retryWithReencoding(int row);
    // Removes the rows whose conversion ended (converted, failed, stopped, left out).
    void removeFinishedRows();
    // Opens a row's result, or its folder when it has none.
    void openRow(int row);
    void showAnnouncement(const QString& announcement);
    // A termination signal closes the window as the user would (converters stop, their files
    // go) and ends the event loop with 128 + the signal's number.
    void closeOnTerminationSignals(TerminationSignals& termination);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildComponents();
    void mainWindowCreated();
    void connectBatch();
    void reportBatchToTheDesktop();
    void appendRows(const FoundFiles& files);
    BatchJob jobFor(const FileRow& row) const;
    void startJobs(std::vector<BatchJob> jobs, ConversionOptions options);
    // The note under the list says where results go.
    void showWhereResultsGo();
    // The hint over the list: the drop hint, or `message`, with a line naming the settings in
    // force; shown while the list is empty or a message stands. The start button's tooltip
    // names the settings too.
    void showHint(const QString& message = QString());
    void buildListMenu();
    std::unique_ptr<QSettings> openSettings() const;

    MainWindowSettings settings_;
    QString converterPath_;
    FileListModel* fileList_ = nullptr;
    FileDropTarget* dropTarget_ = nullptr;
    QTableView* list_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* startButton_ = nullptr;
    BatchSession* batch_ = nullptr;
    DesktopReport desktop_;
    ConversionChoices* choices_ = nullptr;
    QLabel* note_ = nullptr;
    AnnouncementFetcher* announcement_ = nullptr;
};

} // namespace ziduravev
