/*
 * Holds the conversion list as a vector of rows, shown as a table of fixed columns. Each row gets
 * an id at insertion, and later updates find their row by that id because positions shift as rows
 * are removed. Each state change rewrites the fields that state shows, and progressText and
 * progressTooltip build the visible text from state, reason and notes.
 */
#include "FileListModel.h"

#include "CommandLine.h"
#include "PathRules.h"

#include <QColor>
#include <QDir>
#include <algorithm>

namespace ziduravev {
namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end read as empty.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Number:
            return row.number;
        case Path:
            return row.path;
        case Name:
            return row.name;
        case Extension:
            return row.extension;
        case TargetFormat:
            return row.targetFormat;
        case Progress:
            return progressText(row);
        }
        return {};
    case Qt::ToolTipRole:
        // Progress cells show the detailed tooltip, path and name cells show the full path, and
        // other columns show none.
        return index.column() == Progress                         ? progressTooltip(row)
               : index.column() == Path || index.column() == Name ? QVariant(row.path)
                                                                  : QVariant();
    case Qt::ForegroundRole:
        // Told apart at a glance: a result with notes, a failure.
        if (index.column() == Progress && row.state == RowState::SucceededWithNotes)
            return QColor(0xb3, 0x5c, 0x00);
        if (index.column() == Progress && row.state == RowState::Failed)
            return QColor(0xc0, 0x00, 0x00);
        return {};
    case StateRole:
        return static_cast<int>(row.state);
    case PercentRole:
        return row.percent;
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QStringList titles{tr("序号"),     tr("文件目录"), tr("文件名字"),
                             tr("文件格式"), tr("转换格式"), tr("转换进度")};
    // value() gives an empty string for a section outside the six titles.
    return titles.value(section);
}

std::optional<int> FileListModel::appendFiles(const QStringList& paths) {
    return appendFiles(namedOneByOne(paths));
}

// Files without an extension are skipped. Each row is inserted on its own, and the result is the
// last added row, or nothing when none were added.
std::optional<int> FileListModel::appendFiles(const FoundFiles& files) {
    std::optional<int> lastRow;
    for (const auto& [path, subfolder, alreadyMp4] : files) {
        auto utf8 = path.toStdString();
        auto extension = extensionOf(utf8);
        if (extension.empty())
            continue;
        int row = rowCount();
        beginInsertRows({}, row, row);
        FileRow added;
        // Taken from a counter that this code only increments, so a row keeps its id while its
        // position changes.
        added.id = nextId_++;
        added.number = QString::number(row + 1);
        added.path = path;
        added.name = fromUtf8(fileNameOf(utf8, false));
        added.extension = fromUtf8(extension);
        added.targetFormat = fromUtf8(std::string(kTargetFormat));
        added.subfolder = subfolder;
        if (alreadyMp4)
            added.state = RowState::AlreadyMp4;
        rows_.push_back(std::move(added));
        endInsertRows();
        lastRow = row;
    }
    return lastRow;
}

void FileListModel::removeRowAt(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void FileListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// Linear search; gives -1 when the row was removed.
int FileListModel::indexOf(RowId id) const {
    auto found =
        std::find_if(rows_.begin(), rows_.end(), [id](const auto& r) { return r.id == id; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

const FileRow* FileListModel::rowById(RowId id) const {
    auto row = indexOf(id);
    return row < 0 ? nullptr : &rows_[row];
}

// Does nothing for a removed row. Otherwise it applies the change and reports only the Progress
// cell as changed, the column the state fields feed.
template <typename Change> void FileListModel::changeRow(RowId id, Change change) {
    auto row = indexOf(id);
    if (row < 0)
        return; // deleted meanwhile: nothing to show
    change(rows_[row]);
    auto cell = index(row, Progress);
    Q_EMIT dataChanged(cell, cell);
}

void FileListModel::setWaiting(RowId id) {
    restart(id, RowState::Waiting);
}

// restart() first clears the old results, and the target path is set in a second change.
void FileListModel::setConverting(RowId id, const QString& target) {
    restart(id, RowState::Converting);
    changeRow(id, [&](FileRow& row) { row.outputPath = target; });
}

void FileListModel::restart(RowId id, RowState state) {
    changeRow(id, [state](FileRow& row) {
        row.state = state;
        row.percent = -1;
        row.notes.clear();
        row.playerLines.clear();
        row.failureReason.clear();
        row.wholeFailureReason.clear();
        row.converterLines.clear();
    });
}

void FileListModel::setPercent(RowId id, int percent) {
    changeRow(id, [percent](FileRow& row) { row.percent = percent; });
}

// A stopped row keeps its percent and earlier fields. Any ending other than stopped or failed
// counts as success at 100 percent, with notes deciding between the two success states.
void FileListModel::setFinished(RowId id, const ConversionOutcome& outcome) {
    changeRow(id, [&](FileRow& row) {
        row.commandLine = outcome.commandLine;
        auto ending = outcome.ending();
        if (ending == Ending::Stopped) {
            row.state = RowState::Stopped;
        } else if (ending != Ending::Failed) {
            row.state = ending == Ending::ConvertedWithNotes ? RowState::SucceededWithNotes
                                                             : RowState::Succeeded;
            row.percent = 100;
            row.outputPath = outcome.writtenPath;
            row.notes = outcome.notes;
            row.playerLines = outcome.playerLines;
        } else {
            row.state = RowState::Failed;
            row.failureReason = outcome.reason;
            row.wholeFailureReason = outcome.wholeReason;
            row.failureCode = outcome.reasonCode;
            row.converterLines = outcome.lastLines;
        }
    });
}

// The failure text here carries the short reason, while the tooltip shows the whole one.
QString FileListModel::progressText(const FileRow& row) {
    switch (row.state) {
    case RowState::Added:
        return {};
    case RowState::Waiting:
        return tr("等待中");
    case RowState::Converting:
        return tr("转换中...");
    case RowState::Succeeded:
        return tr("转换完毕");
    case RowState::SucceededWithNotes:
        return tr("转换完毕（有提示）");
    case RowState::Failed:
        return tr("转换失败：") + row.failureReason;
    case RowState::Stopped:
        return tr("已停止");
    case RowState::AlreadyMp4:
        return tr("已是 MP4，跳过");
    }
    return {};
}

bool FileListModel::reencodingWouldHelp(const FileRow& row) {
    return row.state == RowState::Failed && row.failureCode == QStringLiteral("codecUnsupported");
}

// Success shows the output path with native separators, then a blank line and the notes and player
// lines if there are any. Failure is built as below, and other states get no tooltip.
QString FileListModel::progressTooltip(const FileRow& row) {
    switch (row.state) {
    case RowState::Succeeded:
    case RowState::SucceededWithNotes: {
        auto text = tr("转换结果：") + QDir::toNativeSeparators(row.outputPath);
        auto lines = row.notes + row.playerLines;
        return lines.isEmpty() ? text
                               : text + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    }
    case RowState::Failed: {
        // The whole reason, which the column may cut, what would help, and under a heading what
        // the converter said that matters.
        auto text = tr("转换失败：") + row.wholeFailureReason;
        if (reencodingWouldHelp(row))
            text +=
                QStringLiteral("\n") +
                tr("右键菜单中选「重新编码后重试」，或打开「无法无损时重新编码」，可转换此文件");
        if (row.converterLines.isEmpty())
            return text;
        // Without a converter the lines are the program's own: how to get one.
        auto heading = row.failureCode == QStringLiteral("converterMissing")
                           ? QString()
                           : tr("转换器的输出：") + QStringLiteral("\n");
        return text + QStringLiteral("\n\n") + heading + row.converterLines;
    }
    default:
        return {};
    }
}

} // namespace ziduravev
