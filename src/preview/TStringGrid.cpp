#include "preview/TStringGrid.h"

#include "preview/StringGridDelegate_p.h"
#include "preview/StringGridModel_p.h"

#include "platform/core/Exceptions.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int SizingGrip = 3;  // pixels either side of a column border that start a resize

void CheckIndex(int value)
{
    if (value < 0)
        throw EInvalidOperation("Grid index out of range");
}

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent)
{
    FModel = new detail::StringGridModel(this);
    FDelegate = new detail::StringGridDelegate(this);
    setModel(FModel);
    setItemDelegate(FDelegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setMinimumSectionSize(1);
    // Uniform row heights let the view place any of many rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    viewport()->setMouseTracking(true);
    SetDefaultColWidth(FDefaultColWidth);
    SetDefaultRowHeight(FDefaultRowHeight);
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
    const int fixedCols = std::min(FModel->FixedCols(), value - 1);
    if (fixedCols != FModel->FixedCols())
        FModel->SetFixed(FModel->FixedRows(), fixedCols);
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
        FModel->SetFixed(fixedRows, FModel->FixedCols());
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
    FModel->SetFixed(FModel->FixedRows(), value);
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
    FModel->SetFixed(value, FModel->FixedCols());
    KeepCurrentOffFixedCells();
}

std::string TStringGrid::Cells(int col, int row) const
{
    CheckIndex(col);
    CheckIndex(row);
    return FModel->Cell(col, row);
}

void TStringGrid::SetCells(int col, int row, const std::string& value)
{
    CheckIndex(col);
    CheckIndex(row);
    FModel->SetCell(col, row, value);
}

int TStringGrid::ColWidths(int index) const
{
    if (index < 0 || index >= ColCount())
        throw EInvalidOperation("Grid index out of range");
    return columnWidth(index) - GridLineWidth();
}

void TStringGrid::SetColWidths(int index, int value)
{
    if (index < 0 || index >= ColCount())
        throw EInvalidOperation("Grid index out of range");
    setColumnWidth(index, std::max(value, 0) + GridLineWidth());
}

void TStringGrid::SetDefaultColWidth(int value)
{
    FDefaultColWidth = std::max(value, 0);
    horizontalHeader()->setDefaultSectionSize(FDefaultColWidth + GridLineWidth());
    for (int c = 0; c < ColCount(); ++c)
        setColumnWidth(c, FDefaultColWidth + GridLineWidth());
}

void TStringGrid::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = std::max(value, 0);
    verticalHeader()->setDefaultSectionSize(FDefaultRowHeight + GridLineWidth());
}

int TStringGrid::Col() const
{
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
    return {columnViewportPosition(col), rowViewportPosition(row), columnWidth(col) - GridLineWidth(),
            rowHeight(row) - GridLineWidth()};
}

int TStringGrid::SizingColumnAt(const QPoint& pos) const
{
    if (FixedRows() == 0 || pos.y() >= rowViewportPosition(FixedRows() - 1) + rowHeight(FixedRows() - 1))
        return -1;
    const int col = columnAt(pos.x());
    if (col < 0)
        return -1;
    const int left = columnViewportPosition(col);
    const int right = left + columnWidth(col);
    if (right - pos.x() <= SizingGrip)
        return col;
    if (pos.x() - left < SizingGrip && col > 0)
        return col - 1;
    return -1;
}

bool TStringGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int col = mouse->button() == Qt::LeftButton ? SizingColumnAt(mouse->position().toPoint()) : -1;
        if (col >= 0) {
            FSizingCol = col;
            FSizingStartX = mouse->position().toPoint().x();
            FSizingStartWidth = ColWidths(col);
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (FSizingCol >= 0) {
            SetColWidths(FSizingCol, FSizingStartWidth + pos.x() - FSizingStartX);
            return true;
        }
        if (SizingColumnAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (FSizingCol >= 0) {
            FSizingCol = -1;
            return true;
        }
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}
