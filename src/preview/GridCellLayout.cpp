/*
 * Works out a cell's text position and background from its arguments alone, keeping no state.
 * GridRowColor uses the position found by GridColoredRowIndex as an index into the parallel colour
 * list, while GridOwnBackground needs only to know whether the row is listed.
 */
#include "preview/GridCellLayout_p.h"

#include <cstddef>

namespace qmprint::detail {

bool GridCellHasOwnDrawing(const std::vector<int>& alignments, int col, int row)
{
    return row != 0 && col >= 0 && static_cast<std::size_t>(col) < alignments.size();
}

int GridAlignedTextLeft(int code, int cellLeft, int cellWidth, int textWidth)
{
    // For a cell at 10, 50 wide, and a text of 20: right gives 38, centre 26, any other code 14.
    switch (code) {
    case GridAlignRight: return cellLeft + cellWidth - textWidth - 2;
    case GridAlignCenter:
        // C++ division truncates toward zero, as the rule asks for text wider than the cell.
        return cellLeft + (cellWidth - textWidth) / 2 + 1;
    default: return cellLeft + 4;
    }
}

int GridColoredRowIndex(const std::vector<int>& rows, int row)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == row)
            return static_cast<int>(i);
    return -1;
}

TColor GridRowColor(const std::vector<int>& rows, const std::vector<TColor>& colors, int row)
{
    const int index = GridColoredRowIndex(rows, row);
    // The colour list may be shorter than the row list, hence the second bound.
    return index >= 0 && static_cast<std::size_t>(index) < colors.size() ? colors[static_cast<std::size_t>(index)] : -1;
}

GridBackground GridOwnBackground(GridCellState state, bool rowListed)
{
    switch (state) {
    case GridCellState::Fixed: return GridBackground::Fixed;
    case GridCellState::Selected: return GridBackground::Selection;
    case GridCellState::Normal: break;
    }
    return rowListed ? GridBackground::RowColor : GridBackground::White;
}

}  // namespace qmprint::detail
