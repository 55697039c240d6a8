#pragma once

// A grid of text cells addressed by column and row, counted from 0, with fixed (title)
// rows and columns, as the grid window shows a report. Built on a QTableView: the fixed rows
// stay at the top and the fixed columns at the left while the other cells scroll (the view
// hides them and its headers draw them), they are painted in the fixed colour and never
// selected, and the operator resizes a column by dragging its right border inside the
// fixed rows. Cells live in a model that renders only what is visible, so grids of a
// hundred thousand rows stay quick.
//
// Sizes are those of the cells proper: a column width or the row height excludes the one
// pixel grid line drawn after each cell.

#include "platform/core/Export.h"
#include "platform/graphics/TColor.h"

#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

class QPainter;

namespace qmprint::detail {
class StringGridModel;
class StringGridDelegate;
class StringGridHeader;
class StringGridCorner;
}  // namespace qmprint::detail

// How a cell is drawn.
struct TGridDrawState {
    bool Selected = false;  // the cell is selected
    bool Focused = false;   // it has the keyboard focus
    bool Fixed = false;     // it is a fixed (title) cell
};

// A grid of text cells with fixed title rows and columns, as the grid preview shows them.
class TStringGrid : public QTableView {
public:
    // A grid of 2 columns and 2 rows in `parent`.
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // Start: 2 columns and 2 rows. A count below 1 is taken as 1; lowering a count below the
    // fixed ones lowers those too. Cell texts outside the counts are kept and appear when
    // the grid grows, so a grid may be filled before it is sized.
    int ColCount() const;
    void SetColCount(int value);
    int RowCount() const;
    void SetRowCount(int value);
    // Start: 1 each. Must stay below the matching count (EInvalidOperation otherwise).
    int FixedCols() const;
    void SetFixedCols(int value);
    int FixedRows() const;
    void SetFixedRows(int value);

    // UTF-8 text of any length. Negative indexes raise EInvalidOperation.
    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& value);
    // A cell that shows `value` through `format` (from AddValueFormat): its text is the one
    // the format gives, made only when the cell is painted or read, so that a grid of many
    // numbers and dates fills without formatting the rows nobody looks at.
    void SetCellsValue(int col, int row, double value, int format);
    // A format for SetCellsValue: FormatFloat's `pattern`, or DateToStr when `date`, each
    // with FormatSettings() as they are at this call. The same pattern and settings give
    // the same number.
    int AddValueFormat(const std::string& pattern, bool date);

    // Width in pixels of column `index` (default 80); an index outside the columns raises
    // EInvalidOperation.
    int ColWidths(int index) const;
    void SetColWidths(int index, int value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    // Height of every row (default 24, the grid window sets 18).
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);

    // The current cell; with whole-row selection its row is the selected one.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);

    // The colours the grid paints fixed cells, selected cells and other cells with.
    QColor FixedColor() const;
    QColor SelectionColor() const;
    QColor SelectionTextColor() const;
    QColor CellColor() const;

    // Where the cell shows, in the grid's own coordinates, grid line excluded: fixed cells
    // in their fixed place, the others where scrolling has put them (possibly out of
    // sight, or under the fixed cells).
    QRect CellRect(int col, int row) const;

    // Called for every painted cell after the grid drew it its own way (background, text
    // 2 pixels in from the top-left corner), with the painter clipped to the cell and
    // holding the grid's font. The handler may paint over the whole cell.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state)> OnDrawCell;

protected:
    // Keeps the fixed columns' widths, which the view no longer measures.
    void updateGeometries() override;

private:
    friend class qmprint::detail::StringGridDelegate;
    friend class qmprint::detail::StringGridHeader;
    friend class qmprint::detail::StringGridCorner;
    void SetFixed(int rows, int cols);
    void LayOutFixedCells();
    void UpdateFixedCells();
    void KeepCurrentOffFixedCells();
    int GridLineWidth() const;
    // Height of a row with its grid line; every row has it.
    int RowPitch() const { return FDefaultRowHeight + GridLineWidth(); }
    // Left edge of fixed column `col` inside the fixed columns.
    int FixedColLeft(int col) const;
    // Paints fixed cell (col, row) with its top-left corner at `at` and its grid lines.
    void PaintFixedCell(QPainter& painter, int col, int row, QPoint at) const;

    qmprint::detail::StringGridModel* FModel = nullptr;
    qmprint::detail::StringGridDelegate* FDelegate = nullptr;
    qmprint::detail::StringGridHeader* FTop = nullptr;
    qmprint::detail::StringGridHeader* FSide = nullptr;
    qmprint::detail::StringGridCorner* FCorner = nullptr;
    // Widths of the fixed columns, which the view hides and so no longer measures.
    std::vector<int> FFixedWidths;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
};

QMPRINT_PUBLIC_END
