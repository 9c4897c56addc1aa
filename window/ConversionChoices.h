#pragma once

#include "ConversionOutcome.h"
#include "OutputFolderChoice.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QSettings;

namespace ziduravev {

// What the user chose for the next conversions in the list's menu, each choice remembered in the
// settings: every track, re-encoding, the index first, the source to the trash, and where results
// go.
class ConversionChoices final : public QObject {
    Q_OBJECT

public:
    ConversionChoices(OutputFolderChoice::SettingsOpener openSettings, QObject* parent);

    QAction* keepAllTracks() const { return keepAllTracks_; }
    QAction* reencode() const { return reencode_; }
    QAction* trashSource() const { return trashSource_; }
    QAction* indexFirst() const { return indexFirst_; }
    OutputFolderChoice& outputFolder() const { return *outputFolder_; }

    ConversionOptions options() const;
    // The choices that are on, in a few words each ("重新编码", "输出到 videos").
    QStringList inForce() const;

Q_SIGNALS:
    void changed();

private:
    // A checkable menu entry whose state is kept in the settings under `key`.
    QAction* remembered(const QString& text, const QString& name, const QString& key);

    OutputFolderChoice::SettingsOpener openSettings_;
    QAction* keepAllTracks_;
    QAction* reencode_;
    QAction* trashSource_;
    QAction* indexFirst_;
    OutputFolderChoice* outputFolder_;
};

} // namespace ziduravev
