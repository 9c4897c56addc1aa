/*
 * Builds the list's context menu, and opens files or folders with the desktop's program.
 * fillListMenu reads the row by position from MainWindow's model and copies it. Each row action is
 * wired to a MainWindow method, which takes the row number again when the action fires. The
 * batch-wide actions and the shared ConversionChoices toggles are added whatever row is given.
 * openInDesktop serves both the menu's open actions and MainWindow's double-click.
 */
#include "ListMenu.h"

#include "ConversionChoices.h"
#include "FileListModel.h"
#include "MainWindow.h"
#include "OutputFolderChoice.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

namespace ziduravev {

// Without a program that opens folders and files (xdg-utils on Linux) Qt only writes to stderr:
// the window says so where the user looks.
void openInDesktop(QWidget* window, const QString& path) {
    // openUrl returns false when no program takes the URL; only then is the message shown.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
#ifdef __linux__
    auto text = QCoreApplication::translate(
        "ziduravev::ListMenu", "无法打开 %1：没有能打开它的程序（Linux 上请安装 xdg-utils）");
#else
    auto text =
        QCoreApplication::translate("ziduravev::ListMenu", "无法打开 %1：没有能打开它的程序");
#endif
    // Shown at the pointer as a tooltip rather than a dialog, with the path in the platform's own
    // separators.
    QToolTip::showText(QCursor::pos(), text.arg(QDir::toNativeSeparators(path)), window);
}

void fillListMenu(QMenu& menu, MainWindow& window, int row) {
    // A reference into the model's vector, valid only while no row is added or removed; rows can
    // still arrive while the menu is open.
    const auto& rows = window.fileList().rows();
    if (row >= 0 && row < static_cast<int>(rows.size())) {
        // Copied, not referenced: the lambdas below keep the path, output path and command as they
        // were when the menu opened, even if the vector changes before an action fires.
        const auto file = rows[static_cast<std::size_t>(row)];
        QObject::connect(
            menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "打开所在文件夹")),
            &QAction::triggered, &window,
            [&window, file] { openInDesktop(&window, QFileInfo(file.path).absolutePath()); });
        auto* result =
            menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "打开转换结果"));
        // outputPath names where the current or last run writes, so it is set for a failed or
        // running row too; the state check leaves only a written result that still exists.
        result->setEnabled(isConverted(file.state) && QFileInfo::exists(file.outputPath));
        QObject::connect(result, &QAction::triggered, &window,
                         [&window, file] { openInDesktop(&window, file.outputPath); });
        // Only failed rows that re-encoding would help get this entry. It is disabled during a
        // batch, because retryWithReencoding returns without doing anything while one runs.
        if (FileListModel::reencodingWouldHelp(file)) {
            auto* retry = menu.addAction(
                QCoreApplication::translate("ziduravev::ListMenu", "重新编码后重试"));
            retry->setEnabled(!window.isConverting());
            QObject::connect(retry, &QAction::triggered, &window,
                             [&window, row] { window.retryWithReencoding(row); });
        }
        auto* copy =
            menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "复制转换命令"));
        // commandLine holds what the last run ran, so a row that never ran has nothing to copy.
        copy->setEnabled(!file.commandLine.isEmpty());
        QObject::connect(copy, &QAction::triggered, &window,
                         [file] { QGuiApplication::clipboard()->setText(file.commandLine); });
        menu.addSeparator();
        auto* stop = menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "停止"));
        // Stopping applies only while the batch still holds the row's job, waiting or converting.
        stop->setEnabled(file.state == RowState::Waiting || file.state == RowState::Converting);
        QObject::connect(stop, &QAction::triggered, &window,
                         [&window, row] { window.stopRow(row); });
        auto* remove = menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "删除"));
        // The key is only displayed here; pressing Delete works through the QShortcut that
        // MainWindow puts on the list.
        remove->setShortcut(QKeySequence::Delete);
        QObject::connect(remove, &QAction::triggered, &window,
                         [&window, row] { window.deleteRow(row); });
    }
    // Added on every call, also with row -1, when no row is under the pointer.
    auto* stopAll = menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "全部停止"));
    stopAll->setEnabled(window.isConverting());
    QObject::connect(stopAll, &QAction::triggered, &window, [&window] { window.stopAll(); });
    auto* removeFinished =
        menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "移除已完成的行"));
    // hasEnded counts every state but Added, Waiting and Converting, so succeeded, failed, stopped
    // and already-MP4 rows all make this enabled.
    removeFinished->setEnabled(std::any_of(
        rows.begin(), rows.end(), [](const FileRow& file) { return hasEnded(file.state); }));
    QObject::connect(removeFinished, &QAction::triggered, &window,
                     [&window] { window.removeFinishedRows(); });
    menu.addSeparator();
    // These actions belong to ConversionChoices and are shared by every menu; adding a QAction to
    // a menu does not hand it over, so they outlive this menu.
    menu.addAction(window.choices().keepAllTracks());
    menu.addAction(window.choices().reencode());
    menu.addAction(window.choices().indexFirst());
    menu.addSeparator();
    window.choices().outputFolder().addMenuTo(menu, &window);
    menu.addAction(window.choices().trashSource());
}

} // namespace ziduravev
