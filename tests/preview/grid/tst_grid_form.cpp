// The grid window under the offscreen platform, driven by object name: its controls, the
// adapter a report fills it through, where cell texts go, how cells are painted, and what
// its buttons do with the printer and the report's callbacks.
#include "engine/QmPrint.h"
#include "platform/core/Exceptions.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "preview/QmPrintG.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>
#include <memory>
#include <string>

namespace {

class GridFormTest : public ::testing::Test {
protected:
    // The search goes by object name and widget type together, so a control of another type counts
    // as missing. A missing one is recorded as a failure with its name, and null is still
    // returned.
    template <class T>
    T* Control(const char* name)
    {
        auto* control = form_.Dialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // A grid as a report leaves it: row numbers, a name, an amount, a quantity; a yellow
    // total row at the end.
    void FillReport()
    {
        grid_.SetColCount(4);
        // 1 aligns right, -1 left and 0 centred, so the four columns cover each kind of alignment.
        const int alignments[] = {1, -1, 1, 0};
        for (int c = 0; c < 4; ++c)
            grid_.SetColAlignment(c, alignments[c]);
        const char* titles[] = {"", "Customer", "Amount", "Qty"};
        for (int c = 0; c < 4; ++c)
            grid_.SetCells(c, 0, titles[c]);
        const char* names[] = {"Ana", "Bernardo", "Carla"};
        // The amounts come out as 1250.00, 2500.00 and 3750.00, which add up to the 7500.00 of the
        // total row.
        for (int r = 1; r <= 3; ++r) {
            grid_.SetCells(0, r, std::to_string(r));
            grid_.SetCells(1, r, names[r - 1]);
            grid_.SetCells(2, r, std::to_string(r * 1250) + ".00");
            grid_.SetCells(3, r, std::to_string(r));
        }
        // The total row gets no row number, so its cell in column 0 is blank. The painting test
        // samples the background there.
        grid_.SetCells(1, 4, "TOTAL GENERAL");
        grid_.SetCells(2, 4, "7500.00");
        grid_.SetRowColor(4, clYellow);
        // The row count is raised after the cells and the row colour are set: until here the grid
        // shows its starting two rows, and what was written past them has to be kept.
        grid_.SetRowCount(5);
        // Column 0 is left out and keeps its starting width of 27.
        for (int c = 1; c < 4; ++c)
            grid_.SetColWidths(c, 120);
    }

    // The window is shown and its events are processed before the grab, so that the layout for the
    // new size is in place. Pixels of the image match the coordinates CellRect gives.
    QImage Render()
    {
        form_.Dialog()->resize(700, 400);
        form_.Dialog()->show();
        QApplication::processEvents();
        // The whole grid: its fixed cells lie outside the viewport.
        return form_.Grid->grab().toImage();
    }

    // Declared before the adapter that points to it, so the form is built first and destroyed
    // last.
    TGridForm form_{nullptr};
    TQmPrintGrid grid_{&form_};
};

TEST_F(GridFormTest, StartsWithTheControlsAndGridOfTheWindow)
{
    for (const char* name : {"Title", "Grid", "BtnPanel", "btnImprimir", "BtnPreview", "BtnExcel", "BtnCancelar"})
        Control<QWidget>(name);
    EXPECT_EQ(grid_.GetColCount(), 2);
    EXPECT_EQ(grid_.GetRowCount(), 2);
    EXPECT_EQ(grid_.GetFixedCols(), 1);
    EXPECT_EQ(grid_.GetFixedRows(), 1);
    EXPECT_EQ(grid_.GetColWidths(0), 27);
    EXPECT_EQ(grid_.GetColWidths(1), 80);
    grid_.SetColCount(3);
    EXPECT_EQ(grid_.GetColWidths(2), 80);  // the default width
    EXPECT_EQ(form_.Grid->CellRect(1, 1).height(), 18);
    // CellRect takes the column first: this is the column just added, in the first data row.
    EXPECT_EQ(form_.Grid->CellRect(2, 1).width(), 80);
    EXPECT_EQ(form_.Grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(Control<QWidget>("BtnPanel")->height(), 41);
    EXPECT_EQ(Control<QPushButton>("BtnCancelar")->geometry(), QRect(246, 8, 75, 25));
    // The current row is the first one below the titles.
    EXPECT_EQ(form_.Grid->Row(), 1);

    form_.Dialog()->show();
    EXPECT_EQ(form_.Caption(), "Grid preview");
    EXPECT_EQ(Control<QPushButton>("btnImprimir")->text(), "Prn.&All");
    EXPECT_EQ(Control<QPushButton>("BtnPreview")->text(), "&Preview");
    EXPECT_EQ(Control<QPushButton>("BtnExcel")->text(), "To &Excel");
    EXPECT_EQ(Control<QPushButton>("BtnCancelar")->text(), "&Cancel");
}

TEST_F(GridFormTest, AdapterPassesStraightToTheGridAndTitle)
{
    // Tags, an ampersand and a non-ASCII letter must come back unchanged, so the title is neither
    // escaped nor stripped on the way to the label.
    grid_.SetTitle("Ventas <b>2024</b> & año");
    EXPECT_EQ(grid_.GetTitle(), "Ventas <b>2024</b> & año");
    EXPECT_EQ(form_.Title->text().toStdString(), "Ventas <b>2024</b> & año");

    grid_.SetColCount(5);
    grid_.SetRowCount(3);
    grid_.SetCells(4, 2, "Año");
    EXPECT_EQ(grid_.GetCells(4, 2), "Año");
    // The model takes the row first, so cell (4, 2) of the adapter is index (2, 4) here.
    EXPECT_EQ(form_.Grid->model()->index(2, 4).data().toString(), QString::fromUtf8("Año"));
    grid_.SetColWidths(4, 140);
    EXPECT_EQ(grid_.GetColWidths(4), 140);
    grid_.SetFixedCols(2);
    EXPECT_EQ(grid_.GetFixedCols(), 2);
    // Disabling through the adapter must reach the widget itself, not just a flag the adapter
    // reads back.
    grid_.SetEnabled(false);
    EXPECT_FALSE(grid_.GetEnabled());
    EXPECT_FALSE(form_.Grid->isEnabled());

    // Texts of any length are kept whole.
    const std::string longText(300, 'x');
    grid_.SetCells(1, 1, longText);
    EXPECT_EQ(grid_.GetCells(1, 1), longText);
}

TEST_F(GridFormTest, RewrittenAndWidenedCellsKeepEveryOtherText)
{
    // Three columns are set but the row count stays at its starting 2, so most of the 50 rows are
    // written past it.
    grid_.SetColCount(3);
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 3; ++c)
            grid_.SetCells(c, r, std::to_string(r) + ":" + std::to_string(c));
    // Shorter, longer and empty texts over a cell, then a column past the rows' width on
    // an early row and on a row not written yet.
    grid_.SetCells(1, 10, "s");
    grid_.SetCells(1, 11, "a text longer than the one it replaces");
    grid_.SetCells(2, 12, "");
    grid_.SetCells(7, 3, "wide");
    grid_.SetCells(5, 80, "far");
    // One cell rewritten many times over, with texts that never fit where it was.
    std::string last;
    // Lengths run from 1 to 40 and start again, so the new text is by turns longer and much
    // shorter than the old. The last pass, i = 1999, leaves forty 'x'.
    for (int i = 0; i < 2000; ++i) {
        last = std::string(static_cast<std::size_t>(i % 40 + 1), static_cast<char>('a' + i % 26));
        grid_.SetCells(0, 20, last);
    }
    // Each cell of the block is read back, since a rewrite that moved or overran its neighbours
    // would show in cells the test did not touch.
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 3; ++c) {
            std::string expected = std::to_string(r) + ":" + std::to_string(c);
            if (r == 10 && c == 1)
                expected = "s";
            else if (r == 11 && c == 1)
                expected = "a text longer than the one it replaces";
            else if (r == 12 && c == 2)
                expected.clear();
            else if (r == 20 && c == 0)
                expected = last;
            EXPECT_EQ(grid_.GetCells(c, r), expected) << c << "," << r;
        }
    EXPECT_EQ(grid_.GetCells(7, 3), "wide");
    EXPECT_EQ(grid_.GetCells(5, 80), "far");
    // The gaps left by writing far out read as empty: column 6 lies between the row's old end and
    // column 7, and row 79 was passed over on the way to row 80.
    EXPECT_EQ(grid_.GetCells(6, 3), "");
    EXPECT_EQ(grid_.GetCells(1, 79), "");
    // Growing the counts to take in (7, 3) and (5, 80) must bring up the texts stored earlier.
    grid_.SetColCount(8);
    grid_.SetRowCount(81);
    EXPECT_EQ(form_.Grid->model()->index(3, 7).data().toString(), "wide");
    EXPECT_EQ(form_.Grid->model()->index(80, 5).data().toString(), "far");
}

TEST_F(GridFormTest, ValueCellsShowTheirFormatsTextUnderTheSettingsOfTheirFormat)
{
    // These settings are shared beyond this test, so they are kept here and put back at the end.
    const TFormatSettings saved = FormatSettings();
    TFormatSettings comma = TFormatSettings::Invariant();
    comma.DecimalSeparator = ",";
    comma.ThousandSeparator = ".";
    comma.ShortDateFormat = "dd/mm/yyyy";
    SetFormatSettings(comma);
    // The flag tells a date format from a number format. With an empty pattern the date follows
    // ShortDateFormat, as 09/03/2024 shows below.
    const int money = grid_.AddValueFormat("#,##0.00", false);
    const int date = grid_.AddValueFormat("", true);
    // The same pattern under the same settings gives back the same number instead of a new entry.
    EXPECT_EQ(grid_.AddValueFormat("#,##0.00", false), money);
    // The settings of later cells are not those of the formats made before.
    SetFormatSettings(TFormatSettings::Invariant());
    // The pattern is the same but the settings have changed, so it has to be a separate format;
    // sharing the number would change how one of the two shows its cells.
    const int invariantMoney = grid_.AddValueFormat("#,##0.00", false);
    EXPECT_NE(invariantMoney, money);

    grid_.SetColCount(4);
    grid_.SetRowCount(3);
    // The pattern's comma and point stand for the separators of the settings: 1234567.891 is
    // rounded to two decimals and shows as 1.234.567,89.
    grid_.SetCellsValue(1, 1, 1234567.891, money);
    grid_.SetCellsValue(2, 1, EncodeDate(2024, 3, 9), date);
    grid_.SetCellsValue(3, 1, -0.5, invariantMoney);
    EXPECT_EQ(grid_.GetCells(1, 1), "1.234.567,89");
    EXPECT_EQ(grid_.GetCells(2, 1), "09/03/2024");
    EXPECT_EQ(grid_.GetCells(3, 1), "-0.50");
    EXPECT_EQ(form_.Grid->model()->index(1, 1).data().toString(), "1.234.567,89");
    EXPECT_EQ(form_.Grid->model()->index(1, 2).data().toString(), "09/03/2024");

    // A text over a value, a value over a text, and both past the rows written so far.
    grid_.SetCells(1, 1, "text");
    // This cell held a date. Both the value and its format must be replaced, or 7 would show as a
    // day.
    grid_.SetCellsValue(2, 1, 7, invariantMoney);
    // Row 9 lies past the row count of 3, and the rows skipped on the way, such as row 8, read as
    // empty.
    grid_.SetCellsValue(3, 9, 2.5, money);
    EXPECT_EQ(grid_.GetCells(1, 1), "text");
    EXPECT_EQ(grid_.GetCells(2, 1), "7.00");
    EXPECT_EQ(grid_.GetCells(3, 9), "2,50");
    EXPECT_EQ(grid_.GetCells(3, 8), "");
    // 99 was not handed out by AddValueFormat. The refusal must come before the cell is changed,
    // so its text is still there afterwards.
    EXPECT_THROW(grid_.SetCellsValue(1, 1, 1, 99), EInvalidOperation);
    EXPECT_EQ(grid_.GetCells(1, 1), "text");

    // The calendar's first and last days show; a moment beyond them is refused when it is
    // stored, as formatting it refuses it, and never reaches the painting.
    grid_.SetCellsValue(1, 2, EncodeDate(1, 1, 1), date);
    // The fraction is the time of day: 0.75 is 18:00 on the last day, still inside the calendar,
    // while a whole day more is outside.
    grid_.SetCellsValue(2, 2, EncodeDate(9999, 12, 31) + 0.75, date);
    EXPECT_EQ(grid_.GetCells(1, 2), "01/01/0001");
    EXPECT_EQ(grid_.GetCells(2, 2), "31/12/9999");
    // The day before the first, the midnight after the last, and a value that is no number. After
    // each refusal the cell still shows the date stored before.
    for (const double beyond : {EncodeDate(1, 1, 1) - 1.0, EncodeDate(9999, 12, 31) + 1.0, std::nan("")}) {
        EXPECT_THROW(grid_.SetCellsValue(1, 2, beyond, date), EConvertError);
        EXPECT_EQ(grid_.GetCells(1, 2), "01/01/0001");
    }
    SetFormatSettings(saved);
}

TEST_F(GridFormTest, GridSizeRulesAndRefusals)
{
    // Cells written past the counts show once the grid grows.
    grid_.SetCells(1, 9, "late");
    // Writing to row 9 does not itself make the grid longer; the count stays at 2 until it is set.
    EXPECT_EQ(form_.Grid->model()->rowCount(), 2);
    grid_.SetRowCount(10);
    EXPECT_EQ(form_.Grid->model()->index(9, 1).data().toString(), "late");

    // With 10 rows, 10 fixed ones would leave none to scroll, so the fixed count has to stay below
    // the row count.
    EXPECT_THROW(grid_.SetFixedRows(10), EInvalidOperation);
    EXPECT_THROW(grid_.SetFixedCols(-1), EInvalidOperation);
    EXPECT_THROW(grid_.SetCells(-1, 0, "x"), EInvalidOperation);
    // The grid has columns 0 and 1. Reading the width of a missing column is refused, although
    // writing a cell past the counts is allowed.
    EXPECT_THROW(grid_.GetColWidths(2), EInvalidOperation);
    // The grid keeps at least one row. The fixed row then has to give way, since one fixed row out
    // of one would break the rule above.
    grid_.SetRowCount(0);
    EXPECT_EQ(grid_.GetRowCount(), 1);
    EXPECT_EQ(grid_.GetFixedRows(), 0);

    // An adapter without a form has no grid to pass calls to, so both writing and reading are
    // refused.
    TQmPrintGrid unbound;
    EXPECT_THROW(unbound.SetCells(0, 0, "x"), EInvalidOperation);
    EXPECT_THROW(unbound.GetRowColor(0), EInvalidOperation);
}

TEST_F(GridFormTest, SetRowColorKeepsOneEntryPerRow)
{
    grid_.SetRowColor(5, clYellow);
    grid_.SetRowColor(2, clAqua);
    // A second colour for row 5 must replace the first. The lookup returns a row's first entry, so
    // an added one would leave the row yellow.
    grid_.SetRowColor(5, clRed);
    EXPECT_EQ(grid_.GetRowColor(2), clAqua);
    EXPECT_EQ(grid_.GetRowColor(5), clRed);
    EXPECT_EQ(grid_.GetRowColor(6), -1);
}

TEST_F(GridFormTest, TextRectanglesFollowTheColumnsAlignment)
{
    FillReport();
    form_.Dialog()->resize(700, 400);
    form_.Dialog()->show();
    QApplication::processEvents();
    // Measured with the grid's own font, so the expected widths follow whatever font the platform
    // supplies.
    const QFontMetrics metrics(form_.Grid->font());

    struct Case {
        const char* name;
        int col, row;
        int leftFromCell;   // text left - cell left, or
        int rightFromCell;  // cell right edge - text right edge (when leftFromCell < 0)
    };
    // The -1 in leftFromCell selects the check against the right edge. In a cell 120 wide, a text
    // of 50 has to start at 68 to end 2 pixels short of it.
    const Case cases[] = {
        {"right-aligned amount ends 2 pixels before the right edge", 2, 2, -1, 2},
        {"left-aligned name starts 4 pixels in", 1, 2, 4, 0},
        {"row numbers are right-aligned", 0, 3, -1, 2},
        {"titles keep the grid's 2 pixels", 2, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect cell = form_.Grid->CellRect(c.col, c.row);
        const QRect text = form_.CellTextRect(c.col, c.row);
        EXPECT_EQ(text.width(), metrics.horizontalAdvance(QString::fromStdString(grid_.GetCells(c.col, c.row))));
        EXPECT_EQ(text.top(), cell.top() + 2);
        // The right edges are worked out as left plus width because QRect::right() gives one pixel
        // less.
        if (c.leftFromCell >= 0)
            EXPECT_EQ(text.left() - cell.left(), c.leftFromCell);
        else
            EXPECT_EQ(cell.left() + cell.width() - (text.left() + text.width()), c.rightFromCell);
    }
    // Centred: half the spare room plus one.
    const QRect cell = form_.Grid->CellRect(3, 1);
    const QRect text = form_.CellTextRect(3, 1);
    EXPECT_EQ(text.left(), cell.left() + (cell.width() - text.width()) / 2 + 1);

    // A column beyond the alignment list keeps the grid's drawing.
    grid_.SetColCount(5);
    grid_.SetCells(4, 1, "extra");
    EXPECT_EQ(form_.CellTextRect(4, 1).left(), form_.Grid->CellRect(4, 1).left() + 2);
}

TEST_F(GridFormTest, PaintsRowColoursAlignedTextAndKeepsFixedAndSelectedColours)
{
    FillReport();
    // Row 2 is selected, which leaves row 1 to show the plain white and row 4 its own yellow.
    form_.Grid->SetCurrentCell(1, 2);
    const QImage image = Render();

    // The offset (1, 16) lies near the lower left corner of a cell 18 high, left of where the
    // texts start, so the sample is background and not ink.
    auto pixel = [&](int col, int row, int dx, int dy) {
        const QRect cell = form_.Grid->CellRect(col, row);
        return image.pixelColor(cell.left() + dx, cell.top() + dy);
    };
    // The total row is yellow in its data cells; its row-number cell stays fixed-coloured.
    EXPECT_EQ(pixel(1, 4, 1, 16), QColor(255, 255, 0));
    EXPECT_EQ(pixel(3, 4, 1, 16), QColor(255, 255, 0));
    EXPECT_EQ(pixel(0, 4, 8, 9), form_.Grid->FixedColor());
    EXPECT_EQ(pixel(1, 1, 1, 16), QColor(Qt::white));
    EXPECT_EQ(pixel(1, 2, 1, 16), form_.Grid->SelectionColor());

    // A coloured row that is selected shows the selection colour.
    form_.Grid->SetCurrentCell(1, 4);
    // A second picture for the new selection. The first is kept, because the ink check below reads
    // row 3 from it.
    const QImage selected = Render();
    const QRect total = form_.Grid->CellRect(2, 4);
    EXPECT_EQ(selected.pixelColor(total.left() + 1, total.top() + 16), form_.Grid->SelectionColor());

    // Ink of the right-aligned amount on row 3 lies within its computed rectangle, near
    // the right edge.
    const QRect cell = form_.Grid->CellRect(2, 3);
    const QRect text = form_.CellTextRect(2, 3);
    // The bounds start crossed, just outside the cell. If no ink is found, inkRight stays left of
    // the cell and the last check fails instead of passing on an empty cell.
    int inkLeft = cell.right() + 1, inkRight = cell.left() - 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 128) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    // One pixel of slack on either side, since a glyph's ink can reach slightly past its measured
    // width.
    EXPECT_GE(inkLeft, text.left() - 1);
    EXPECT_LE(inkRight, text.left() + text.width());
    // 2 is the margin of right-aligned texts and 3 allows for the blank edge of the last glyph.
    EXPECT_GE(inkRight, cell.left() + cell.width() - 2 - 3);
}

TEST_F(GridFormTest, LongTextsAreDrawnWhole)
{
    grid_.SetColCount(2);
    grid_.SetColWidths(1, 3000);
    // The last of the 300 characters is a different, wide one, so a text cut short leaves its
    // place blank.
    grid_.SetCells(1, 1, std::string(299, 'x') + "W");
    grid_.SetColAlignment(0, 1);
    grid_.SetColAlignment(1, -1);
    // The window is wider than the column, so the end of the text is in view and lands in the
    // grabbed image.
    form_.Dialog()->resize(3100, 200);
    form_.Dialog()->show();
    QApplication::processEvents();
    const QImage image = form_.Grid->grab().toImage();
    const QRect text = form_.CellTextRect(1, 1);
    const QRect cell = form_.Grid->CellRect(1, 1);
    // The text must end inside the cell; otherwise missing ink could come from the cell's edge and
    // prove nothing about the text.
    ASSERT_LT(text.left() + text.width(), cell.right());
    // Ink in the last character's place.
    bool ink = false;
    // The last 8 pixels of the text's rectangle, over the full height of the cell.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = text.left() + text.width() - 8; x < text.left() + text.width(); ++x)
            ink = ink || image.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(ink);
}

TEST_F(GridFormTest, OperatorResizesAColumnByDraggingItsBorderInTheTitleRow)
{
    // The window has to be laid out first: the cell rectangles and childAt below depend on where
    // the widgets lie.
    Render();
    // Column 1 scrolls, column 0 is fixed: their titles lie in different parts of the grid.
    for (int col : {1, 0}) {
        SCOPED_TRACE(col);
        const int before = grid_.GetColWidths(col);
        const QRect title = form_.Grid->CellRect(col, 0);
        // Left plus width is the first pixel past the column, which is where its border is taken
        // hold of.
        const QPoint border(title.left() + title.width(), title.center().y());
        // The widget under the border is looked up instead of assumed, and the point is then
        // mapped into that widget's own coordinates.
        QWidget* target = form_.Grid->childAt(border);
        ASSERT_NE(target, nullptr);
        const QPointF at = target->mapFrom(form_.Grid, border);
        const QPointF moved = at + QPointF(40, 0);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // In a move no button causes the event, but the left one is still held; without it in the
        // held buttons this would not be a drag.
        QMouseEvent move(
            QEvent::MouseMove, moved, target->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, moved, target->mapToGlobal(moved), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        // sendEvent delivers each event before it returns, so the width can be read straight after
        // the release.
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &move);
        QApplication::sendEvent(target, &release);
        // The width grows by exactly the distance dragged.
        EXPECT_EQ(grid_.GetColWidths(col), before + 40);
    }
}

// Fixed rows and columns are headings: they stay in place while the rest scrolls.
class FrozenCellsTest : public GridFormTest {
protected:
    struct Case {
        int fixedRows;
        int fixedCols;
    };

    // Every cell named by its place, titles included.
    void Fill(int cols, int rows, const Case& c)
    {
        grid_.SetColCount(cols);
        grid_.SetRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col)
                grid_.SetCells(col, r, "C" + std::to_string(col) + "R" + std::to_string(r));
        // Set after the sizes, because a fixed count that does not stay below the number of rows
        // or columns is refused.
        grid_.SetFixedRows(c.fixedRows);
        grid_.SetFixedCols(c.fixedCols);
    }

    // The part of the grid that spans cells (firstCol, firstRow) to (lastCol, lastRow).
    QRect Span(int firstCol, int firstRow, int lastCol, int lastRow) const
    {
        // Uniting two opposite corner cells gives the whole block, since the united rectangle is
        // the smallest that holds both.
        return form_.Grid->CellRect(firstCol, firstRow).united(form_.Grid->CellRect(lastCol, lastRow));
    }

    // Ink is any pixel in the darker half of the lightness range. White and light backgrounds do
    // not count, so one dark pixel is enough to show that a text is there.
    static bool HasInk(const QImage& image, const QRect& area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    }
};

TEST_F(FrozenCellsTest, FixedRowsStayAtTheTopWhenTheGridScrollsToItsEnd)
{
    // The second case has two title rows and no fixed column, so fixed rows are also tried without
    // fixed columns beside them.
    for (const Case& c : {Case{1, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.fixedRows);
        // 200 rows of 18 pixels need about 3600, far more than a window 400 high, so the grid has
        // to scroll.
        Fill(4, 200, c);
        const QImage before = Render();
        const QRect titles = Span(0, 0, 3, c.fixedRows - 1);

        form_.Grid->scrollToBottom();
        QApplication::processEvents();
        const QImage after = form_.Grid->grab().toImage();

        // The rectangle is asked for again after scrolling: CellRect must give fixed cells the
        // same place as before.
        EXPECT_EQ(Span(0, 0, 3, c.fixedRows - 1), titles);
        // Without this, the comparison below would also pass if the titles were blank in both
        // pictures.
        EXPECT_TRUE(HasInk(after, titles));
        EXPECT_EQ(after.copy(titles), before.copy(titles)) << "the titles show as they did before scrolling";
        const QRect viewport = form_.Grid->viewport()->geometry();
        // The titles lie above the viewport, so scrolled rows cannot be drawn over them.
        EXPECT_LE(titles.bottom(), viewport.top());
        EXPECT_TRUE(viewport.contains(form_.Grid->CellRect(1, 199))) << "the last row shows whole";
        // The first data row has scrolled out of sight.
        EXPECT_FALSE(viewport.intersects(form_.Grid->CellRect(1, c.fixedRows)));
        // Right under the titles lies a scrolled data row, never a title.
        EXPECT_GT(form_.Grid->indexAt(QPoint(2, 2)).row(), c.fixedRows);
        form_.Dialog()->hide();
    }
}

TEST_F(FrozenCellsTest, FixedColumnsStayAtTheLeftWhenTheGridScrollsSideways)
{
    for (const Case& c : {Case{1, 1}, Case{0, 2}}) {
        SCOPED_TRACE(c.fixedCols);
        // One column of 27 and 29 of 80 make 2347 pixels, well past the window's 700.
        Fill(30, 6, c);
        const QImage before = Render();
        const QRect rowTitles = Span(0, 0, c.fixedCols - 1, 5);

        QScrollBar* bar = form_.Grid->horizontalScrollBar();
        // If there were nothing to scroll, the two pictures would match without proving anything,
        // so the test stops here.
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        const QImage after = form_.Grid->grab().toImage();

        EXPECT_EQ(Span(0, 0, c.fixedCols - 1, 5), rowTitles);
        EXPECT_TRUE(HasInk(after, rowTitles));
        EXPECT_EQ(after.copy(rowTitles), before.copy(rowTitles));
        const QRect viewport = form_.Grid->viewport()->geometry();
        EXPECT_LE(rowTitles.right(), viewport.left());
        EXPECT_TRUE(viewport.contains(form_.Grid->CellRect(29, 5))) << "the last column shows whole";
        EXPECT_FALSE(viewport.intersects(form_.Grid->CellRect(c.fixedCols, 5)));
        // indexAt takes viewport coordinates, so (2, 2) is just right of the fixed columns and
        // must fall in a column scrolled there.
        EXPECT_GT(form_.Grid->indexAt(QPoint(2, 2)).column(), c.fixedCols);
        form_.Dialog()->hide();
    }
}

class GridButtonsTest : public GridFormTest {
protected:
    // Receives the messages the form would put to the operator and records them, so a test can
    // read them afterwards. It is declared before the scope, which is built from it.
    std::shared_ptr<TScriptedAnswerer> answerer_ = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scope_{answerer_};
    TQmPrinter printer_{nullptr};
};

TEST_F(GridButtonsTest, ExportButtonNeedsAnExportCallback)
{
    form_.SetPrinter(&printer_);
    form_.Dialog()->show();
    EXPECT_FALSE(Control<QPushButton>("BtnExcel")->isEnabled());
    form_.Dialog()->hide();

    int exports = 0;
    // The callback is set while the window is hidden; the next show must bring the button's state
    // up to date.
    printer_.SetExportProc([&] { ++exports; });
    form_.Dialog()->show();
    // A click on a disabled button does nothing, so going on would just add a second, misleading
    // failure.
    ASSERT_TRUE(Control<QPushButton>("BtnExcel")->isEnabled());
    Control<QPushButton>("BtnExcel")->click();
    EXPECT_EQ(exports, 1);
}

TEST_F(GridButtonsTest, CancelAndEscapeCloseTheWindow)
{
    form_.SetPrinter(&printer_);
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        TModalScript script;
        // The step is queued before ShowModal, which does not return until the window closes; the
        // step runs while the window is up and is what closes it.
        script.Then([&](QWidget* modal) {
            EXPECT_EQ(modal, form_.Dialog());
            if (escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // The key goes to the grid and not to the dialog, so this also shows that the grid
                // does not swallow Escape.
                QApplication::sendEvent(form_.Grid, &key);
            } else {
                Control<QPushButton>("BtnCancelar")->click();
            }
        });
        form_.ShowModal();
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(form_.Dialog()->isVisible());
    }
}

TEST_F(GridButtonsTest, PreviewLaysThePagesOutShowsThePreviewAndEndsTheGrid)
{
    form_.SetPrinter(&printer_);
    int generated = 0;
    printer_.SetGenerateProc([&] { ++generated; });
    bool gridHiddenDuringPreview = false;
    TModalScript script;
    // The first step runs on the grid window and opens the preview; the second gets the preview as
    // its modal window and closes it.
    script.Then([&](QWidget*) { Control<QPushButton>("BtnPreview")->click(); }).Then([&](QWidget* preview) {
        EXPECT_NE(preview, form_.Dialog());
        // Noted while the preview is up, because after ShowModal returns the grid is hidden in
        // either case.
        gridHiddenDuringPreview = !form_.Dialog()->isVisible();
        TModalScript::Close(preview);
    });
    form_.ShowModal();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
    // The pages are laid out once for the whole passage from grid to preview.
    EXPECT_EQ(generated, 1);
    EXPECT_TRUE(gridHiddenDuringPreview);
    EXPECT_FALSE(form_.Dialog()->isVisible());
}

TEST_F(GridButtonsTest, FailingCallbackIsReportedAndTheWindowStaysOpen)
{
    form_.SetPrinter(&printer_);
    // Preview and print both lay the pages out first, so this one callback makes both buttons
    // fail.
    printer_.SetGenerateProc([] { throw EPrinterError("The printing couldn't be generated."); });
    bool openAfterPreview = false, openAfterPrint = false;
    TModalScript script;
    script.Then([&](QWidget* modal) {
        Control<QPushButton>("BtnPreview")->click();
        // Control comes back here after the click, so the exception was handled inside the form;
        // the window must still be up for another try.
        openAfterPreview = modal->isVisible();
        Control<QPushButton>("btnImprimir")->click();
        openAfterPrint = modal->isVisible();
        // Neither button closed the window, so the script has to, or ShowModal would not return.
        TModalScript::Close(modal);
    });
    form_.ShowModal();
    EXPECT_TRUE(openAfterPreview);
    EXPECT_TRUE(openAfterPrint);
    const auto requests = answerer_->Requests();
    // One message for each failed click. The count is asserted because the lines below index into
    // the list.
    ASSERT_EQ(requests.size(), 2u);
    // The operator gets the exception's own text, unchanged, as an error.
    EXPECT_EQ(requests[0].Request.Text, "The printing couldn't be generated.");
    EXPECT_EQ(requests[0].Request.Type, mtError);
}

TEST_F(GridButtonsTest, PrintAllLaysThePagesOutFirst)
{
    form_.SetPrinter(&printer_);
    int generated = 0;
    printer_.SetGenerateProc([&] { ++generated; });
    // The window is not shown here; click() works on the button directly, and the pages must be
    // laid out exactly once.
    Control<QPushButton>("btnImprimir")->click();
    EXPECT_EQ(generated, 1);
}

}  // namespace
