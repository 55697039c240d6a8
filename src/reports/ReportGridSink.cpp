/*
 * Turns the events of a report walk into grid cells. FRow is the shared cursor: it starts on the
 * title row 0, the callbacks that begin a row move it down, and the cell writes that follow land
 * on it. Setup or Begin must have stored the walk before the other callbacks read its columns.
 * FillGrid ties sink, walk and grid together and sets the row count from the cursor at the end.
 */
#include "reports/ReportGridSink_p.h"

#include "platform/data/TField.h"
#include "platform/text/FormatFloat.h"
#include "preview/QmPrintG.h"

namespace qmprint::detail {

namespace {
// The grid's code of a column alignment.
int AlignmentCode(TQmAlign alignment)
{
    return alignment == alRight ? 1 : alignment == alCenter ? 0 : -1;
}
}  // namespace

void TReportGridSink::Setup(TReportWalk& walk)
{
    FWalk = &walk;
    FGrid.SetColCount(static_cast<int>(FWalk->ColumnCount()) + 1);
    Align();
}

void TReportGridSink::Begin(TReportWalk& walk)
{
    FWalk = &walk;
    // A field found by its name only now may have made its column right-aligned.
    Align();
}

void TReportGridSink::Align()
{
    // Column 0 holds the row numbers, so it is right-aligned and report column k sits in grid
    // column k + 1.
    FGrid.SetColAlignment(0, 1);
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k)
        FGrid.SetColAlignment(static_cast<int>(k) + 1, AlignmentCode(FWalk->Column(k).Alignment));
}

void TReportGridSink::Titles()
{
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k)
        FGrid.SetCells(static_cast<int>(k) + 1, 0, *FWalk->Column(k).Title);
    // CloseGroup needs this: a group's total and the first column's own total both belong in grid
    // column 1.
    FFirstSums = FWalk->ColumnCount() > 0 && FWalk->Column(0).Sum;
}

void TReportGridSink::OpenGroup(const TReportGroupView& group)
{
    AddNumbered();
    Set(1, *group.Title);
    AddNumbered();
}

void TReportGridSink::CloseGroup(const TReportGroupView& group, double total, bool)
{
    if (!group.Totals)
        return;
    // From row 9, the group total goes on row 10. If the first column sums, the column totals go
    // on row 11 and row 12 stays blank; otherwise they share row 10 and row 11 stays blank.
    AddNumbered();
    Set(1, FormatFloat("0.00", total));
    if (FFirstSums)
        AddNumbered();
    WriteColumnTotals();
    AddNumbered();
}

void TReportGridSink::Cell(std::size_t k, TReportCell& cell)
{
    const int column = static_cast<int>(k) + 1;
    if (cell.Typed) {
        // Numbers and dates go in as values: the grid makes their texts for the rows shown.
        TGridValue value;
        if (GridFieldValue(*cell.Column, *cell.Field, value)) {
            if (value.Decimals)
                FWalk->NoteDecimals(k);
            FGrid.SetCellsValue(column, FRow, value.Value, Format(value));
        } else {
            // A typed cell that yields no grid value falls back to the field's display text.
            FText = cell.Field->DisplayText();
            Set(column, FText);
        }
    } else {
        Set(column, cell.Text);
    }
}

int TReportGridSink::Format(const TGridValue& value)
{
    if (value.Date) {
        if (FDateFormat < 0)
            FDateFormat = FGrid.AddValueFormat(std::string(), true);
        return FDateFormat;
    }
    // One format per distinct pattern, so row numbers share theirs with any cell whose pattern is
    // "0".
    for (const auto& [pattern, format] : FFormats)
        if (pattern == value.Pattern)
            return format;
    const std::string pattern(value.Pattern);
    FFormats.emplace_back(pattern, FGrid.AddValueFormat(pattern, false));
    return FFormats.back().second;
}

void TReportGridSink::GrandTotal(bool)
{
    if (!FWalk->AnyTotal())
        return;
    // Not AddNumbered: column 0 must stay free for the label Finish may write.
    ++FRow;
    FGrid.SetRowColor(FRow, GridTotalColor);
    WriteColumnTotals();
}

void TReportGridSink::Finish()
{
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k)
        FGrid.SetColWidths(static_cast<int>(k) + 1, FWalk->Column(k).Width * 7);
    // FRow still points at the total row here, since GrandTotal was the last to move it.
    if (FLabelTotal && FWalk->AnyTotal())
        Set(0, "TOTAL GENERAL");
}

void TReportGridSink::AddNumbered()
{
    ++FRow;
    // A number like the others: its text is made for the rows shown.
    if (FRowNumberFormat < 0) {
        TGridValue number;
        number.Pattern = "0";
        FRowNumberFormat = Format(number);
    }
    FGrid.SetCellsValue(0, FRow, FRow, FRowNumberFormat);
}

void TReportGridSink::Set(int column, const std::string& text)
{
    FGrid.SetCells(column, FRow, text);
}

void TReportGridSink::WriteColumnTotals()
{
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k)
        if (FWalk->Column(k).Sum)
            Set(static_cast<int>(k) + 1, FormatFloat("0.00", FWalk->Total(k)));
}

void FillGrid(TReportPolicy& policy, TQmPrintGrid& grid, const std::string& title, bool labelTotal)
{
    TReportGridSink sink(grid, labelTotal);
    TReportWalk walk(policy, sink);
    grid.SetTitle(title);
    grid.SetEnabled(false);
    try {
        walk.Run();
    } catch (...) {
    }
    // Reached after a failed run too: a walk that stopped on row 5 gives 6 rows, titles included.
    grid.SetRowCount(sink.RowCount());
    grid.SetEnabled(true);
}

}  // namespace qmprint::detail
