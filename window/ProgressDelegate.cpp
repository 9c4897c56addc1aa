/*
 * Paints the progress cell from the model's state and percent roles, drawing the style's own
 * progress bar inside a 2-pixel margin.
 */
#include "ProgressDelegate.h"

#include "FileListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionProgressBar>

namespace ziduravev {

void ProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    auto state = static_cast<RowState>(index.data(FileListModel::StateRole).toInt());
    int percent = index.data(FileListModel::PercentRole).toInt();
    // Any other state, or a negative percent, falls back to the ordinary painting of the cell's
    // text.
    if (state != RowState::Converting || percent < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = percent;
    // The bar shows the cell's text followed by the percent: text "x" at 42 gives "x 42%".
    bar.text = QStringLiteral("%1 %2%").arg(index.data().toString()).arg(percent);
    bar.textVisible = true;
    bar.state = option.state | QStyle::State_Horizontal;
    bar.palette = option.palette;
    bar.fontMetrics = option.fontMetrics;
    // The view's own style keeps the bar in its look; the application's serves when there is no
    // widget.
    auto* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
}

} // namespace ziduravev
