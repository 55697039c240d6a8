/*
 * Turns the callbacks of a report walk into spreadsheet cells, with FRow as the one cursor they
 * share. The walk calls Begin and Titles first, then the group and record calls, each moving FRow
 * down before it writes, and last GrandTotal and Finish. Finish relies on the final FRow for its
 * format ranges and on the fractions noted while records were written. ExportReport ties the
 * client, the sink and the walk together and keeps failures from its caller.
 */
#include "reports/ReportSheetSink_p.h"

#include "excel/TQmExcel.h"
#include "platform/data/TField.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatDateTime.h"

#include <limits>

namespace qmprint::detail {

void TReportSheetSink::Titles()
{
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k)
        FExcel.SetStr(Sheet(k), TitleRow, *FWalk->Column(k).Title);
    // Kept for CloseGroup and Finish, which both put something in column 1 and must not overwrite
    // a column total there.
    FFirstSums = FWalk->ColumnCount() > 0 && FWalk->Column(0).Sum;
}

// FRow starts at 5, so the first group's title lands on row 6 and row 7 stays empty; StartRecord
// then moves to row 8.
void TReportSheetSink::OpenGroup(const TReportGroupView& group)
{
    ++FRow;
    FExcel.SetStr(1, FRow, *group.Title);
    ++FRow;
}

// With the last record on row 9, StartGroupTotals moves to 10 and the group total goes on 11. The
// column totals share row 11, or take 12 when column 1 is summed. They run on across groups: sums
// of 100 and then 50 show 150 at the second close.
void TReportSheetSink::CloseGroup(const TReportGroupView& group, double total, bool)
{
    if (!group.Totals)
        return;
    ++FRow;
    FExcel.SetFloat(1, FRow, total);
    if (FFirstSums)
        ++FRow;
    ColumnTotals();
    ++FRow;
}

void TReportSheetSink::Cell(std::size_t k, TReportCell& cell)
{
    if (cell.Typed)
        WriteField(k, *cell.Field, cell.Text);
    else if (!cell.Text.empty())
        FExcel.SetStr(Sheet(k), FRow, cell.Text);
}

void TReportSheetSink::WriteField(std::size_t k, const TField& field, const std::string& text)
{
    const int col = Sheet(k);
    switch (field.DataType()) {
    case ftDate: FExcel.SetDate(col, FRow, field.AsDateTime()); break;
    case ftFloat: {
        const double value = field.AsFloat();
        const std::int64_t whole = field.AsInteger();
        // 12.0 goes as the integer 12, while 12.5 differs from its whole part, goes as a float and
        // marks the column for FmtNum in Finish.
        if (field.Currency() || static_cast<double>(whole) != value) {
            FExcel.SetFloat(col, FRow, value);
            FWalk->NoteDecimals(k);
        } else {
            WriteWhole(col, whole);
        }
        break;
    }
    case ftCurrency: FExcel.SetFloat(col, FRow, field.AsFloat()); break;
    case ftInteger: WriteWhole(col, field.AsInteger()); break;
    default: FExcel.SetStr(col, FRow, text); break;
    }
}

// A whole number beyond the client's Integer goes as its decimal text, which the sheet
// reads as the same number, rather than wrapped round.
void TReportSheetSink::WriteWhole(int col, std::int64_t value)
{
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        FExcel.SetInt(col, FRow, static_cast<int>(value));
    else
        FExcel.SetCell(col, FRow, std::to_string(value));
}

void TReportSheetSink::ColumnTotals()
{
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k)
        if (FWalk->Column(k).Sum)
            FExcel.SetFloat(Sheet(k), FRow, FWalk->Total(k));
}

void TReportSheetSink::GrandTotal(bool)
{
    if (!FWalk->AnyTotal())
        return;
    FRow += FWalk->Policy().GrandTotalGap();
    ColumnTotals();
}

void TReportSheetSink::Finish()
{
    for (std::size_t k = 0; k < FWalk->ColumnCount(); ++k) {
        const TReportColumnView& column = FWalk->Column(k);
        const TField* field = column.Field;
        const TFieldType type = field ? field->DataType() : ftUnknown;
        // The column's own format wins over money, and money over plain decimals. A column without
        // a field has type ftUnknown, so field is not dereferenced.
        if (!column.Format->empty())
            FExcel.FormatCells(*column.Format, Sheet(k), FirstFormattedRow, FRow);
        else if (type == ftCurrency || (type == ftFloat && field->Currency()))
            FExcel.FmtMoney(Sheet(k), FirstFormattedRow, FRow);
        else if (type == ftFloat && FWalk->HasDecimals(k))
            FExcel.FmtNum(Sheet(k), FirstFormattedRow, FRow);
    }
    const int last = static_cast<int>(FWalk->ColumnCount());
    FExcel.ColWidth(1, last, 0);
    // The label never hides a number: over a first column with a total of its own, it goes
    // on the empty row above the totals.
    if (FWalk->AnyTotal())
        FExcel.SetStr(1, FFirstSums ? FRow - 1 : FRow, "TOTAL GENERAL");

    // Written after the widths are fitted, so a long title does not widen column 1.
    if (FHeader.DateTime) {
        FExcel.SetStr(1, 1, FormatDateTime("mm/dd/yy - hh:mm", Now()));
        FExcel.SetStr(3, 1, FHeader.Company);
    } else {
        FExcel.SetStr(1, 1, FHeader.Company);
    }
    if (!FHeader.Title.empty())
        FExcel.SetStr(1, 2, FHeader.Title);
    if (!FHeader.SubTitle.empty())
        FExcel.SetStr(1, 3, FHeader.SubTitle);
    FExcel.Select(1, 2, last, 2);
    FExcel.Align(7);
    FExcel.Select(1, TitleRow, last, TitleRow);
    FExcel.Align(3);
    FExcel.Select(1, 1, 1, 1);
    FExcel.Align(1);
}

void ExportReport(TReportPolicy& policy, const TSheetHeader& header)
{
    TQmExcel excel(&policy.Report);
    try {
        if (excel.Connect()) {
            excel.StartExport();
            TReportSheetSink sink(excel, header);
            TReportWalk walk(policy, sink);
            walk.Run();
        }
    } catch (...) {
    }
    // Reached after a failure too; the walk has by then put the dataset back, but Finish may not
    // have run, leaving formats and header out.
    if (excel.Connected()) {
        try {
            excel.EndExport();
        } catch (...) {
        }
    }
}

}  // namespace qmprint::detail
