#pragma once

#include <QStyledItemDelegate>

namespace ziduravev {

// Paints the progress cell: a bar while the row converts and its percent is known, the cell's
// text otherwise.
class ProgressDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace ziduravev
