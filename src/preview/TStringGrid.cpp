/*
 * Shows a table view whose leading rows and columns are hidden from the scrolling area and drawn
 * in the headers and the corner instead. The model holds counts, fixed counts and texts; the view
 * holds the section sizes, and FFixedWidths holds one width for each hidden fixed column. A change
 * of the fixed counts goes through SetFixed, which keeps these three in step and then has
 * LayOutFixedCells fit the headers and the corner. The public setters of counts finish with
 * KeepCurrentOffFixedCells, so that the current cell moves to a scrolling one.
 */
#include "preview/TStringGrid.h"

#include "preview/StringGridDelegate_p.h"
#include "preview/StringGridHeader_p.h"
#include "preview/StringGridModel_p.h"

#include "platform/core/Exceptions.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// Rejects negative indexes only. Methods that need an existing column or cell test the upper bound
// themselves.
void CheckIndex(int value)
{
    if (value < 0)
        throw EInvalidOperation("Grid index out of range");
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent)
{
    FModel = new qmprint::detail::StringGridModel(this);
    FDelegate = new qmprint::detail::StringGridDelegate(this);
    FTop = new qmprint::detail::StringGridHeader(Qt::Horizontal, this);
    FSide = new qmprint::detail::StringGridHeader(Qt::Vertical, this);
    setHorizontalHeader(FTop);
    setVerticalHeader(FSide);
    setModel(FModel);
    setItemDelegate(FDelegate);
    setCornerButtonEnabled(false);
    // Made after both headers, because updateGeometries and LayOutFixedCells test only this
    // pointer before they use FTop and FSide.
    FCorner = new qmprint::detail::StringGridCorner(this);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setMinimumSectionSize(1);
    // Uniform row heights let the view place any of many rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Set before the two size calls, which read it through GridLineWidth: a width of 64 becomes a
    // section of 65, a height of 24 one of 25.
    setShowGrid(true);
    SetDefaultColWidth(FDefaultColWidth);
    SetDefaultRowHeight(FDefaultRowHeight);
    // Fixed cells are drawn outside the viewport, which a change of their text does not
    // repaint by itself.
    connect(FModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        // Fixed cells have the lowest indexes, so a changed range touches them exactly when its
        // top-left corner does.
        if (topLeft.row() < FixedRows() || topLeft.column() < FixedCols())
            UpdateFixedCells();
    });
    // The model starts with its fixed cells; the view takes them out of the viewport.
    const int fixedRows = FModel->FixedRows();
    const int fixedCols = FModel->FixedCols();
    // SetFixed acts on the difference from the model's counts. Starting from 0 and 0 it finds each
    // fixed row and column new, hides it and records the column widths; otherwise it would see no
    // change and FFixedWidths would stay empty.
    FModel->SetFixed(0, 0);
    SetFixed(fixedRows, fixedCols);
    KeepCurrentOffFixedCells();
}

TStringGrid::~TStringGrid() = default;

int TStringGrid::GridLineWidth() const
{
    return showGrid() ? 1 : 0;
}

int TStringGrid::ColCount() const
{
    return FModel->ColCount();
}

void TStringGrid::SetColCount(int value)
{
    value = std::max(value, 1);
    // At least one column must stay unfixed: going from 5 columns with 3 fixed to 2 columns leaves
    // 1 fixed. This happens before the model shrinks, while the columns that SetFixed shows and
    // resizes still exist.
    const int fixedCols = std::min(FModel->FixedCols(), value - 1);
    if (fixedCols != FModel->FixedCols())
        SetFixed(FModel->FixedRows(), fixedCols);
    FModel->SetColCount(value);
    KeepCurrentOffFixedCells();
}

int TStringGrid::RowCount() const
{
    return FModel->RowCount();
}

void TStringGrid::SetRowCount(int value)
{
    value = std::max(value, 1);
    const int fixedRows = std::min(FModel->FixedRows(), value - 1);
    if (fixedRows != FModel->FixedRows())
        SetFixed(fixedRows, FModel->FixedCols());
    FModel->SetRowCount(value);
    KeepCurrentOffFixedCells();
}

int TStringGrid::FixedCols() const
{
    return FModel->FixedCols();
}

void TStringGrid::SetFixedCols(int value)
{
    if (value < 0 || value >= ColCount())
        throw EInvalidOperation("Fixed column count must be less than column count");
    SetFixed(FModel->FixedRows(), value);
    KeepCurrentOffFixedCells();
}

int TStringGrid::FixedRows() const
{
    return FModel->FixedRows();
}

void TStringGrid::SetFixedRows(int value)
{
    if (value < 0 || value >= RowCount())
        throw EInvalidOperation("Fixed row count must be less than row count");
    SetFixed(value, FModel->FixedCols());
    KeepCurrentOffFixedCells();
}

std::string TStringGrid::Cells(int col, int row) const
{
    CheckIndex(col);
    CheckIndex(row);
    return std::string(FModel->Cell(col, row));
}

void TStringGrid::SetCells(int col, int row, const std::string& value)
{
    CheckIndex(col);
    CheckIndex(row);
    FModel->SetCell(col, row, value);
}

void TStringGrid::SetCellsValue(int col, int row, double value, int format)
{
    CheckIndex(col);
    CheckIndex(row);
    FModel->SetCellValue(col, row, value, format);
}

int TStringGrid::AddValueFormat(const std::string& pattern, bool date)
{
    return FModel->AddFormat(pattern, date, FormatSettings());
}

int TStringGrid::ColWidths(int index) const
{
    if (index < 0 || index >= ColCount())
        throw EInvalidOperation("Grid index out of range");
    // The view reports width 0 for a hidden column, so with the grid on a fixed one would come out
    // as 0 - 1 = -1 below.
    if (index < static_cast<int>(FFixedWidths.size()))
        return FFixedWidths[static_cast<std::size_t>(index)];
    return columnWidth(index) - GridLineWidth();
}

void TStringGrid::SetColWidths(int index, int value)
{
    if (index < 0 || index >= ColCount())
        throw EInvalidOperation("Grid index out of range");
    value = std::max(value, 0);
    setColumnWidth(index, value + GridLineWidth());
    // The recorded width must follow, and the fixed columns to the right move with it, so the
    // fixed area is laid out again.
    if (index < static_cast<int>(FFixedWidths.size())) {
        FFixedWidths[static_cast<std::size_t>(index)] = value;
        LayOutFixedCells();
    }
}

void TStringGrid::SetDefaultColWidth(int value)
{
    FDefaultColWidth = std::max(value, 0);
    horizontalHeader()->setDefaultSectionSize(FDefaultColWidth + GridLineWidth());
    // Replaces widths set earlier for single columns; the default section size above serves
    // columns added later.
    for (int c = 0; c < ColCount(); ++c)
        SetColWidths(c, FDefaultColWidth);
}

void TStringGrid::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = std::max(value, 0);
    verticalHeader()->setDefaultSectionSize(RowPitch());
    LayOutFixedCells();
}

int TStringGrid::Col() const
{
    // Without a current cell the answer is the first scrolling column, so a result here does not
    // prove that a current cell exists.
    return currentIndex().isValid() ? currentIndex().column() : FixedCols();
}

int TStringGrid::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : FixedRows();
}

void TStringGrid::SetCurrentCell(int col, int row)
{
    const QModelIndex index = FModel->index(row, col);
    if (!index.isValid())
        throw EInvalidOperation("Grid index out of range");
    // The selection model takes the command literally: without the Rows flag only the one cell
    // would be selected, even in a grid that selects whole rows.
    const auto command = selectionBehavior() == QAbstractItemView::SelectRows
        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
        : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(index, command);
}

void TStringGrid::KeepCurrentOffFixedCells()
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && !FModel->IsFixed(current.column(), current.row()))
        return;
    // A grid with nothing but fixed cells has no current cell.
    if (FixedCols() < ColCount() && FixedRows() < RowCount())
        SetCurrentCell(FixedCols(), FixedRows());
}

QColor TStringGrid::FixedColor() const
{
    // The Active group is named so that the answer stays the same when the window loses focus.
    return palette().color(QPalette::Active, QPalette::Button);
}

QColor TStringGrid::SelectionColor() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}

QColor TStringGrid::SelectionTextColor() const
{
    return palette().color(QPalette::Active, QPalette::HighlightedText);
}

QColor TStringGrid::CellColor() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

QRect TStringGrid::CellRect(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        throw EInvalidOperation("Grid index out of range");
    const QRect area = viewport()->geometry();
    // Fixed cells lie outside the viewport, one header width before it. With the viewport at x 82
    // and FSide 81 wide, column 0 starts at 82 - 81 + 0 = 1.
    const int left = col < FixedCols() ? area.left() - FSide->width() + FixedColLeft(col)
                                       : area.left() + columnViewportPosition(col);
    const int top = row < FixedRows() ? area.top() - FTop->height() + row * RowPitch()
                                      : area.top() + rowViewportPosition(row);
    return {left, top, ColWidths(col), FDefaultRowHeight};
}

void TStringGrid::SetFixed(int rows, int cols)
{
    const int oldRows = FModel->FixedRows();
    const int oldCols = FModel->FixedCols();
    FModel->SetFixed(rows, cols);
    // Runs from the last column down because pop_back drops the last entry: from 3 fixed to 1 it
    // frees column 2, then column 1. Each gets its recorded width back once it is shown.
    for (int c = oldCols - 1; c >= cols; --c) {
        const int width = FFixedWidths[static_cast<std::size_t>(c)];
        FFixedWidths.pop_back();
        setColumnHidden(c, false);
        setColumnWidth(c, width + GridLineWidth());
    }
    for (int c = oldCols; c < cols; ++c) {
        // The width is read before hiding, after which the view would give 0. Appending in column
        // order keeps entry c the width of column c.
        FFixedWidths.push_back(columnWidth(c) - GridLineWidth());
        setColumnHidden(c, true);
    }
    // Rows need no record of their heights, since all share RowPitch.
    for (int r = rows; r < oldRows; ++r)
        setRowHidden(r, false);
    for (int r = oldRows; r < rows; ++r)
        setRowHidden(r, true);
    LayOutFixedCells();
}

int TStringGrid::FixedColLeft(int col) const
{
    int left = 0;
    // With widths 80 and 50 and the grid on, column 1 starts at 81, and asking for column 2 gives
    // 81 + 51 = 132, the full width that LayOutFixedCells passes to FSide.
    for (std::size_t c = 0; c < FFixedWidths.size() && static_cast<int>(c) < col; ++c)
        left += FFixedWidths[c] + GridLineWidth();
    return left;
}

void TStringGrid::LayOutFixedCells()
{
    // Before the constructor has made the headers, there is nothing to lay out.
    if (!FCorner)
        return;
    FTop->SetDepth(FixedRows() * RowPitch());
    FSide->SetDepth(FixedColLeft(FixedCols()));
    FTop->setVisible(FixedRows() > 0);
    FSide->setVisible(FixedCols() > 0);
    updateGeometries();
    UpdateFixedCells();
}

void TStringGrid::UpdateFixedCells()
{
    // A header is a scroll area and paints on its viewport, so the update must go there.
    FTop->viewport()->update();
    FSide->viewport()->update();
    FCorner->update();
}

void TStringGrid::updateGeometries()
{
    // The base class places the headers and the viewport first; the corner is derived from them.
    // With the viewport at (82, 26), FSide 81 wide and FTop 25 high, it goes to (1, 1).
    QTableView::updateGeometries();
    if (!FCorner)
        return;
    const QRect area = viewport()->geometry();
    FCorner->setGeometry(area.left() - FSide->width(), area.top() - FTop->height(), FSide->width(), FTop->height());
    FCorner->setVisible(FixedRows() > 0 && FixedCols() > 0);
    FCorner->raise();
}

void TStringGrid::PaintFixedCell(QPainter& painter, int col, int row, QPoint at) const
{
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = QRect(at, QSize(ColWidths(col), FDefaultRowHeight));
    // initFrom copies the grid's own state, including keyboard focus, which a title cell must not
    // show.
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    painter.save();
    FDelegate->paint(&painter, option, FModel->index(row, col));
    painter.restore();
    if (showGrid()) {
        // The grid lines after the cell, as the view draws them after its own cells.
        QStyleOptionViewItem gridOption;
        gridOption.initFrom(this);
        const auto hint = static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &gridOption, this));
        painter.save();
        painter.setPen(QColor::fromRgba(hint));
        const QRect& cell = option.rect;
        // QRect::right() is the last pixel inside: a cell at x 0 of width 80 ends at 79, so the
        // line falls on 80, the pixel that GridLineWidth adds.
        painter.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom() + 1);
        painter.drawLine(cell.left(), cell.bottom() + 1, cell.right() + 1, cell.bottom() + 1);
        painter.restore();
    }
}
