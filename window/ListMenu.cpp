#include "ListMenu.h"

#include "FileListModel.h"
#include "MainWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace ziduravev {
namespace {

void openInDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

void fillListMenu(QMenu& menu, MainWindow& window, int row) {
    const auto& rows = window.fileList().rows();
    if (row >= 0 && row < static_cast<int>(rows.size())) {
        const auto file = rows[static_cast<std::size_t>(row)];
        QObject::connect(
            menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "打开所在文件夹")),
            &QAction::triggered, &window,
            [file] { openInDesktop(QFileInfo(file.path).absolutePath()); });
        auto* result =
            menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "打开转换结果"));
        result->setEnabled(
            (file.state == RowState::Succeeded || file.state == RowState::SucceededWithNotes) &&
            QFileInfo::exists(file.outputPath));
        QObject::connect(result, &QAction::triggered, &window,
                         [file] { openInDesktop(file.outputPath); });
        menu.addSeparator();
        auto* stop = menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "停止"));
        stop->setEnabled(file.state == RowState::Waiting || file.state == RowState::Converting);
        QObject::connect(stop, &QAction::triggered, &window,
                         [&window, row] { window.stopRow(row); });
        auto* remove = menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "删除"));
        remove->setShortcut(QKeySequence::Delete);
        QObject::connect(remove, &QAction::triggered, &window,
                         [&window, row] { window.deleteRow(row); });
    }
    auto* stopAll = menu.addAction(QCoreApplication::translate("ziduravev::ListMenu", "全部停止"));
    stopAll->setEnabled(window.isConverting());
    QObject::connect(stopAll, &QAction::triggered, &window, [&window] { window.stopAll(); });
    menu.addSeparator();
    menu.addAction(window.keepAllTracksAction());
    menu.addAction(window.reencodeAction());
}

} // namespace ziduravev
