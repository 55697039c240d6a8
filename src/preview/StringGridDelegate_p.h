#pragma once

// Paints the cells of a TStringGrid the way a string grid does (background by cell kind,
// text 2 pixels in), then hands the cell to the grid's OnDrawCell and finishes fixed cells
// with their raised edge.

#include <QStyledItemDelegate>

class TStringGrid;

namespace qmprint::detail {

class StringGridDelegate : public QStyledItemDelegate {
public:
    explicit StringGridDelegate(TStringGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TStringGrid* FGrid;
};

}  // namespace qmprint::detail
