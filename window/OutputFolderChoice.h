#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QMenu;
class QSettings;
class QWidget;

namespace ziduravev {

inline constexpr int kMostRecentOutputFolders = 5;

// Where results go: beside their sources, or a folder the user chose. The choice and the last
// folders chosen are remembered.
class OutputFolderChoice final : public QObject {
    Q_OBJECT

public:
    using SettingsOpener = std::function<std::unique_ptr<QSettings>()>;

    OutputFolderChoice(SettingsOpener openSettings, QObject* parent);

    // Empty: beside the source.
    QString folder() const;
    // Newest first.
    QStringList recentFolders() const;
    // Empty: beside the source again.
    void choose(const QString& folder);
    // "输出到…" and its entries: beside the source, the recent folders, a folder chooser.
    void addMenuTo(QMenu& menu, QWidget* dialogParent);

Q_SIGNALS:
    void changed(const QString& folder);

private:
    SettingsOpener openSettings_;
};

} // namespace ziduravev
