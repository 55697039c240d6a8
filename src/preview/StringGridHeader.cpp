/*
 * Places the grid's fixed cells in the two headers and the corner, and lets the user drag column
 * borders in the corner. Painting works out a position for a cell and leaves the drawing to
 * PaintFixedCell. The corner's mouse handlers share FSizingCol: a press on a border sets it, moves
 * resize that column while it is 0 or more, and a release puts it back to -1.
 */
#include "preview/StringGridHeader_p.h"

#include "preview/TStringGrid.h"

#include <QMouseEvent>
#include <QPainter>

namespace qmprint::detail {

namespace {
constexpr int SizingGrip = 3;  // pixels either side of a column border that start a resize
}

StringGridHeader::StringGridHeader(Qt::Orientation orientation, TStringGrid* grid)
    : QHeaderView(orientation, grid),
      FGrid(grid)
{
    // Titles, not buttons: pressing one must not select a whole column or row.
    setSectionsClickable(false);
    setHighlightSections(false);
}

void StringGridHeader::SetDepth(int depth)
{
    // Stored first, since sizeHint reports it once the layout asks again.
    FDepth = depth;
    if (orientation() == Qt::Horizontal)
        setFixedHeight(depth);
    else
        setFixedWidth(depth);
    updateGeometry();
    viewport()->update();
}

QSize StringGridHeader::sizeHint() const
{
    // Never measured from the texts: the depth follows the fixed cells' sizes alone.
    return orientation() == Qt::Horizontal ? QSize(QHeaderView::sizeHint().width(), FDepth)
                                           : QSize(FDepth, QHeaderView::sizeHint().height());
}

// A section is one scrolling column or row, and holds a stack of fixed cells. With two fixed rows
// and a pitch of 19, they go at y 0 and 19, while x follows the section.
void StringGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (orientation() == Qt::Horizontal) {
        for (int row = 0; row < FGrid->FixedRows(); ++row)
            FGrid->PaintFixedCell(*painter, logicalIndex, row, QPoint(rect.left(), row * FGrid->RowPitch()));
    } else {
        for (int col = 0; col < FGrid->FixedCols(); ++col)
            FGrid->PaintFixedCell(*painter, col, logicalIndex, QPoint(FGrid->FixedColLeft(col), rect.top()));
    }
}

StringGridCorner::StringGridCorner(TStringGrid* grid) : QWidget(grid), FGrid(grid)
{
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over a border.
    setMouseTracking(true);
}

void StringGridCorner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int row = 0; row < FGrid->FixedRows(); ++row)
        for (int col = 0; col < FGrid->FixedCols(); ++col)
            FGrid->PaintFixedCell(painter, col, row, QPoint(FGrid->FixedColLeft(col), row * FGrid->RowPitch()));
}

int StringGridCorner::SizingColumnAt(int x) const
{
    // A column from 0 that is 27 wide is found for x 24 to 30. Where two borders are both in
    // reach, the lower column wins.
    for (int col = 0; col < FGrid->FixedCols(); ++col) {
        const int border = FGrid->FixedColLeft(col) + FGrid->ColWidths(col);
        if (x >= border - SizingGrip && x <= border + SizingGrip)
            return col;
    }
    return -1;
}

void StringGridCorner::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    FSizingCol = event->button() == Qt::LeftButton ? SizingColumnAt(x) : -1;
    if (FSizingCol >= 0) {
        FSizingStartX = x;
        FSizingStartWidth = FGrid->ColWidths(FSizingCol);
    }
}

void StringGridCorner::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (FSizingCol >= 0) {
        // Reckoned from the press, not from the last move, so steps do not add up: pressed at 28
        // on a width of 27, x 40 gives 39.
        FGrid->SetColWidths(FSizingCol, FSizingStartWidth + x - FSizingStartX);
        return;
    }
    if (SizingColumnAt(x) >= 0)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void StringGridCorner::mouseReleaseEvent(QMouseEvent*)
{
    FSizingCol = -1;
}

}  // namespace qmprint::detail
