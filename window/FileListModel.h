#pragma once

#include "ConversionOutcome.h"
#include "FileRow.h"
#include "FolderExpansion.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>
#include <vector>

namespace ziduravev {

// The rows of the file list. Rows are only appended; the engine addresses them by id, so
// deleting or clearing rows never makes a job write into another row.
class FileListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Number, Path, Name, Extension, TargetFormat, Progress, ColumnCount };
    enum Role { StateRole = Qt::UserRole + 1, PercentRole };

    explicit FileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Appends a row for every path that has an extension; returns the index of the last row
    // added, or none.
    std::optional<int> appendFiles(const QStringList& paths);
    std::optional<int> appendFiles(const FoundFiles& files);
    void removeRowAt(int row);
    void clear();

    const FileRow* rowById(RowId id) const;
    const std::vector<FileRow>& rows() const { return rows_; }

    void setWaiting(RowId id);
    void setConverting(RowId id, const QString& target);
    void setPercent(RowId id, int percent);
    void setFinished(RowId id, const ConversionOutcome& outcome);

    static QString progressText(const FileRow& row);
    static QString progressTooltip(const FileRow& row);
    // A failed row whose picture or sound MP4 cannot hold converts with re-encoding.
    static bool reencodingWouldHelp(const FileRow& row);

private:
    int indexOf(RowId id) const;
    // A state of a new run: its progress and the last run's failure are forgotten.
    void restart(RowId id, RowState state);
    template <typename Change> void changeRow(RowId id, Change change);

    std::vector<FileRow> rows_;
    RowId nextId_ = 1;
};

} // namespace ziduravev
