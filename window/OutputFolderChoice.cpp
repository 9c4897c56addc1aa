/*
 * Keeps where results go, and the last folders chosen, in settings that are opened afresh through
 * the opener on each read and write, so nothing is cached here. choose writes both keys and emits
 * changed; every entry of the menu built by addMenuTo, and its folder dialog, end in choose.
 */
#include "OutputFolderChoice.h"

#include "WidgetNames.h"

#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>

namespace ziduravev {
namespace {

const QString kFolderKey = QStringLiteral("output/folder");
const QString kRecentKey = QStringLiteral("output/recent");

} // namespace

OutputFolderChoice::OutputFolderChoice(SettingsOpener openSettings, QObject* parent)
    : QObject(parent), openSettings_(std::move(openSettings)) {}

QString OutputFolderChoice::folder() const {
    return openSettings_()->value(kFolderKey).toString();
}

QStringList OutputFolderChoice::recentFolders() const {
    return openSettings_()->value(kRecentKey).toStringList();
}

void OutputFolderChoice::choose(const QString& folder) {
    auto settings = openSettings_();
    // An empty choice stays empty, meaning beside the source; any other is cleaned and given
    // native separators, so "C:/a/../b/" becomes "C:\b" on Windows and matches its earlier
    // spelling in the recent list.
    auto chosen = folder.isEmpty() ? QString() : QDir::toNativeSeparators(QDir::cleanPath(folder));
    settings->setValue(kFolderKey, chosen);
    if (!chosen.isEmpty()) {
        // Moves the folder to the front without a duplicate and keeps at most
        // kMostRecentOutputFolders, so with five stored a sixth pushes out the oldest.
        auto recent = settings->value(kRecentKey).toStringList();
        recent.removeAll(chosen);
        recent.prepend(chosen);
        settings->setValue(kRecentKey, recent.mid(0, kMostRecentOutputFolders));
    }
    Q_EMIT changed(chosen);
}

void OutputFolderChoice::addMenuTo(QMenu& menu, QWidget* dialogParent) {
    auto* place = menu.addMenu(tr("输出到…"));
    place->setObjectName(widgetName::outputFolderMenu());
    auto* group = new QActionGroup(place);
    // Read once while the menu is built, so the check marks show the choice at that moment.
    auto current = folder();
    auto addChoice = [&](const QString& text, const QString& choice) {
        auto* action = place->addAction(text);
        action->setCheckable(true);
        action->setChecked(choice == current);
        action->setData(choice);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice] { choose(choice); });
    };
    addChoice(tr("与源文件在同一目录"), QString());
    for (const auto& recent : recentFolders())
        addChoice(recent, recent);
    place->addSeparator();
    // Opens in the current folder, or the home folder when results go beside the source;
    // cancelling gives an empty path and changes nothing.
    connect(place->addAction(tr("选择文件夹…")), &QAction::triggered, this,
            [this, dialogParent, current] {
                auto chosen = QFileDialog::getExistingDirectory(
                    dialogParent, tr("输出到"), current.isEmpty() ? QDir::homePath() : current);
                if (!chosen.isEmpty())
                    choose(chosen);
            });
}

} // namespace ziduravev
