#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace ziduravev {

// Takes files dropped on the widgets registered with it and refuses every other kind of data
// (text, links to web pages).
class FileDropTarget final : public QObject {
    Q_OBJECT

public:
    explicit FileDropTarget(QObject* parent = nullptr);

    void registerTarget(QWidget* widget);

    // The local files among the dropped data, in native form.
    static QStringList localFiles(const QMimeData* data);

Q_SIGNALS:
    void filesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ziduravev
