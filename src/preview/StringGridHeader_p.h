#pragma once

// The fixed rows and columns of a TStringGrid stay in place while the other cells scroll, so
// they are not drawn in the table's viewport at all (the table hides them) but in the table's
// own headers, which Qt already keeps beside the viewport and scrolls along one axis: the
// top header draws the fixed rows of every scrolling column, the side header the fixed
// columns of every scrolling row, and a corner piece the cells that are fixed both ways.
// Each cell is painted by the grid's delegate, as a cell of the viewport would be.

#include <QHeaderView>
#include <QWidget>

class TStringGrid;

namespace qmprint::detail {

class StringGridHeader : public QHeaderView {
public:
    StringGridHeader(Qt::Orientation orientation, TStringGrid* grid);

    // The header's depth: the height of the fixed rows (top header) or the width of the
    // fixed columns (side header), grid lines included.
    void SetDepth(int depth);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TStringGrid* FGrid;
    int FDepth = 0;
};

class StringGridCorner : public QWidget {
public:
    explicit StringGridCorner(TStringGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The fixed column whose right border lies under `x`, or -1.
    int SizingColumnAt(int x) const;

    TStringGrid* FGrid;
    int FSizingCol = -1;
    int FSizingStartX = 0;
    int FSizingStartWidth = 0;
};

}  // namespace qmprint::detail
