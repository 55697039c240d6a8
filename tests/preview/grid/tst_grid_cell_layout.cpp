// The arithmetic of the grid window's cells: where a text goes for each alignment code,
// which cells the window draws itself, and which background a cell gets.
#include "preview/GridCellLayout_p.h"

#include <gtest/gtest.h>

namespace {

using namespace qmprint::detail;

TEST(GridCellLayout, TextLeftEdgeByAlignmentCode)
{
    struct Case {
        const char* name;
        int code, cellLeft, cellWidth, textWidth, expected;
    };
    // Right: 100 + 80 - 30 - 2 = 148. Centred: 100 + (80 - 30) / 2 + 1 = 126, and with 31 the half
    // of 49 is 24, giving 125. A text of 83 leaves -3, whose half is -1 in integer division,
    // giving 100; rounding down would give 99. Left: 100 + 4.
    const Case cases[] = {
        {"right: ends 2 pixels before the right edge", 1, 100, 80, 30, 148},
        {"right: text wider than the cell starts left of it", 1, 100, 80, 90, 88},
        {"centred: half the spare room plus one", 0, 100, 80, 30, 126},
        {"centred: odd spare room rounds down", 0, 100, 80, 31, 125},
        {"centred: wider than the cell rounds toward zero", 0, 100, 80, 83, 100},
        {"left: the reports' -1", -1, 100, 80, 30, 104},
        {"left: any other code", 7, 100, 80, 30, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridAlignedTextLeft(c.code, c.cellLeft, c.cellWidth, c.textWidth), c.expected);
    }
    // Cells left to the grid's own drawing start 2 pixels in, not the 4 of left-aligned ones, and
    // the top margin is 2 pixels as well.
    EXPECT_EQ(GridDefaultTextLeft(100), 102);
    EXPECT_EQ(GridTextTop(36), 38);
}

TEST(GridCellLayout, RowZeroAndColumnsWithoutACodeKeepTheGridsDrawing)
{
    // The calls take column, then row: row 0 is refused whatever its column, and column 2 is
    // refused because the list ends at index 1.
    const std::vector<int> alignments = {1, -1};  // fewer codes than columns
    EXPECT_FALSE(GridCellHasOwnDrawing(alignments, 0, 0));
    EXPECT_FALSE(GridCellHasOwnDrawing(alignments, 1, 0));
    EXPECT_TRUE(GridCellHasOwnDrawing(alignments, 0, 1));
    EXPECT_TRUE(GridCellHasOwnDrawing(alignments, 1, 7));
    EXPECT_FALSE(GridCellHasOwnDrawing(alignments, 2, 7));
    EXPECT_FALSE(GridCellHasOwnDrawing({}, 0, 1));
}

// The flag says whether the row has a colour. It decides between row colour and white for normal
// cells, and the fixed and selected states win over it.
TEST(GridCellLayout, BackgroundKeepsFixedAndSelectedColours)
{
    EXPECT_EQ(GridOwnBackground(GridCellState::Fixed, true), GridBackground::Fixed);
    EXPECT_EQ(GridOwnBackground(GridCellState::Selected, true), GridBackground::Selection);
    EXPECT_EQ(GridOwnBackground(GridCellState::Normal, true), GridBackground::RowColor);
    EXPECT_EQ(GridOwnBackground(GridCellState::Normal, false), GridBackground::White);
}

TEST(GridCellLayout, RowColourIsTheFirstEntryOfTheRow)
{
    // Row 3 is listed twice; the search stops at its first entry, so yellow wins over red. A row
    // that is not listed gives -1.
    const std::vector<int> rows = {3, 9, 3};
    const std::vector<TColor> colors = {clYellow, clAqua, clRed};
    EXPECT_EQ(GridRowColor(rows, colors, 3), clYellow);
    EXPECT_EQ(GridRowColor(rows, colors, 9), clAqua);
    EXPECT_EQ(GridRowColor(rows, colors, 4), -1);
    // A row listed without a colour beside it has none.
    EXPECT_EQ(GridRowColor({1, 2}, {clRed}, 2), -1);
}

}  // namespace
