/*
 * Builds four checkable menu actions and an output-folder choice, each reading its starting state
 * from the settings and writing back on every change. All their change notifications are folded
 * into one changed() signal. options() and inForce() read the current check states.
 */
#include "ConversionChoices.h"

#include <QAction>
#include <QFileInfo>
#include <QSettings>

namespace ziduravev {

// openSettings_ is declared, and so initialised, before the actions, because remembered() reads
// the settings through it.
ConversionChoices::ConversionChoices(OutputFolderChoice::SettingsOpener openSettings,
                                     QObject* parent)
    : QObject(parent), openSettings_(std::move(openSettings)),
      keepAllTracks_(remembered(tr("保留全部音轨和字幕"), QStringLiteral("保留全部音轨和字幕"),
                                QStringLiteral("conversion/keepAllTracks"))),
      reencode_(remembered(tr("无法无损时重新编码"), QStringLiteral("无法无损时重新编码"),
                           QStringLiteral("conversion/reencode"))),
      trashSource_(remembered(tr("转换成功后将源文件移到回收站"),
                              QStringLiteral("转换成功后将源文件移到回收站"),
                              QStringLiteral("conversion/trashSource"))),
      indexFirst_(remembered(tr("为网络播放优化"), QStringLiteral("为网络播放优化"),
                             QStringLiteral("conversion/indexFirst"))),
      outputFolder_(new OutputFolderChoice(openSettings_, this)) {
    // These connections are made after remembered() has set each check state, so reading the
    // settings does not emit changed().
    for (auto* choice : {keepAllTracks_, reencode_, indexFirst_, trashSource_})
        connect(choice, &QAction::toggled, this, &ConversionChoices::changed);
    connect(outputFolder_, &OutputFolderChoice::changed, this, &ConversionChoices::changed);
}

QAction* ConversionChoices::remembered(const QString& text, const QString& name,
                                       const QString& key) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setCheckable(true);
    // A missing key reads as unchecked.
    action->setChecked(openSettings_()->value(key, false).toBool());
    connect(action, &QAction::toggled, this,
            [this, key](bool checked) { openSettings_()->setValue(key, checked); });
    return action;
}

ConversionOptions ConversionChoices::options() const {
    return {.keepAllTracks = keepAllTracks_->isChecked(),
            .reencode = reencode_->isChecked(),
            .trashSource = trashSource_->isChecked(),
            .indexFirst = indexFirst_->isChecked()};
}

// A folder is listed only when one is chosen, and only by its last name part: a folder ending in
// videos shows as 输出到 videos.
QStringList ConversionChoices::inForce() const {
    QStringList on;
    if (reencode_->isChecked())
        on << tr("重新编码");
    if (keepAllTracks_->isChecked())
        on << tr("保留全部轨道");
    if (indexFirst_->isChecked())
        on << tr("网络播放优化");
    if (!outputFolder_->folder().isEmpty())
        on << tr("输出到 %1").arg(QFileInfo(outputFolder_->folder()).fileName());
    if (trashSource_->isChecked())
        on << tr("源文件移到回收站");
    return on;
}

} // namespace ziduravev
