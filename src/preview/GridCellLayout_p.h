#pragma once

// Where the grid window puts a cell's text and which background it gives the cell: plain
// arithmetic, apart from any painting, so that it can be checked without a display.

#include "platform/graphics/TColor.h"

#include <vector>

namespace qmprint::detail {

enum class GridCellState { Normal, Fixed, Selected };

// Alignment codes of the grid window's columns.
inline constexpr int GridAlignRight = 1;
inline constexpr int GridAlignCenter = 0;

// Whether the window draws the cell itself (row 0 and columns without an alignment code
// keep the grid's default drawing).
bool GridCellHasOwnDrawing(const std::vector<int>& alignments, int col, int row);

// Left edge of a text `textWidth` pixels wide in a cell spanning [cellLeft, cellLeft +
// cellWidth): right-aligned text ends 2 pixels before the right edge, centred text sits at
// half the spare room plus one, any other code starts 4 pixels in.
int GridAlignedTextLeft(int code, int cellLeft, int cellWidth, int textWidth);

// The grid's own drawing puts every text 2 pixels right of and below the cell's corner.
inline int GridDefaultTextLeft(int cellLeft)
{
    return cellLeft + 2;
}
inline int GridTextTop(int cellTop)
{
    return cellTop + 2;
}

// Index of `row` in the list of coloured rows (its first entry), or -1 when it is not there.
int GridColoredRowIndex(const std::vector<int>& rows, int row);

// The colour listed for `row`, or -1 when the row has none (or no colour beside its entry).
TColor GridRowColor(const std::vector<int>& rows, const std::vector<TColor>& colors, int row);

enum class GridBackground { Fixed, Selection, RowColor, White };

// Background of a cell the window draws: fixed and selected cells keep the grid's colours,
// any other cell takes its row's colour when the row is listed, white otherwise.
GridBackground GridOwnBackground(GridCellState state, bool rowListed);

}  // namespace qmprint::detail
