/*
 * Lays a columnar report out as rows of a preview grid: titles in row 0, row numbers in column 0
 * and report column k in grid column k + 1. FRow is the row being filled; AddNumbered moves to the
 * next one and Set writes into it. Cell adds its values to the sums of the groups open at that
 * moment, and CloseRows prints them when a group closes or at the grand total. Begin must come
 * before GrandTotal, which reads the walk kept there, and Titles before any totals, as it sets
 * FFirstSums.
 */
#include "columnar/ColumnarGridSink_p.h"

#include "columnar/ColumnarText_p.h"

#include "platform/data/TField.h"
#include "platform/text/FormatFloat.h"
#include "preview/QmPrintG.h"
#include "reports/ReportGridSink_p.h"

namespace qmprint::detail {

TColumnarGridSink::TColumnarGridSink(TQmPrintGrid& grid, const TColumnarPolicy& policy)
    : FGrid(grid),
      FPolicy(policy),
      FReport(policy.ColumnarReport()),
      FOpen(FReport.Groups().size(), false),
      FSums(FReport.Groups().size(), std::vector<double>(FReport.Columns().size(), 0.0))
{
}

void TColumnarGridSink::Begin(TReportWalk& walk)
{
    FWalk = &walk;
    const TQmColumnarReportColumns& columns = FReport.Columns();
    FGrid.SetColCount(static_cast<int>(columns.size()) + 1);
    FGrid.SetColAlignment(0, 1);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::uint8_t align = columns[k].Align;
        // Align 1 becomes 1, 2 becomes 0, and any other byte becomes -1.
        FGrid.SetColAlignment(static_cast<int>(k) + 1, align == 1 ? 1 : align == 2 ? 0 : -1);
    }
}

void TColumnarGridSink::Titles()
{
    const TQmColumnarReportColumns& columns = FReport.Columns();
    for (std::size_t k = 0; k < columns.size(); ++k)
        FGrid.SetCells(static_cast<int>(k) + 1, 0, columns[k].Title);
    // Labels of totals go into grid column 1, where the first column's own sum would overwrite
    // them; when that column sums, the figures therefore move one row down.
    FFirstSums = !columns.empty() && columns.front().Sum;
}

void TColumnarGridSink::OpenGroup(const TReportGroupView& group)
{
    const std::size_t g = FPolicy.GroupIndex(group);
    if (g >= FOpen.size())
        return;
    FOpen[g] = true;
    std::fill(FSums[g].begin(), FSums[g].end(), 0.0);
    // Before the first record a group is opened and its sums cleared, but no title rows are added.
    if (!FAnyRecord)
        return;
    AddNumbered();
    Set(1, FReport.Groups()[g].Title);
    // Leaves an empty numbered row under the title: after row 5 the title is on 6 and the next
    // record on 8.
    AddNumbered();
}

void TColumnarGridSink::CloseGroup(const TReportGroupView& group, double, bool)
{
    const std::size_t g = FPolicy.GroupIndex(group);
    if (g < FOpen.size() && FOpen[g])
        CloseRows(g);
}

void TColumnarGridSink::CloseRows(std::size_t g)
{
    // Stops Cell from adding to this group and GrandTotal from closing it a second time.
    FOpen[g] = false;
    // Added even for a group without sums, which then ends in an empty numbered row.
    AddNumbered();
    const TQmColumnarReportGroup& group = FReport.Groups()[g];
    if (!group.Sum)
        return;
    FGrid.SetRowColor(FRow, group.Color);
    Set(1, "Group totals");
    if (FFirstSums) {
        AddNumbered();
        FGrid.SetRowColor(FRow, group.Color);
    }
    const TQmColumnarReportColumns& columns = FReport.Columns();
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (columns[k].Sum)
            Set(static_cast<int>(k) + 1, FormatFloat("0.00", FSums[g][k]));
}

void TColumnarGridSink::StartRecord()
{
    // Without a dataset the walk has no groups: they stay open from the first record on,
    // and close with zeros at the end.
    if (!FAnyRecord)
        for (std::size_t g = 0; g < FOpen.size(); ++g)
            FOpen[g] = true;
    FAnyRecord = true;
    AddNumbered();
}

void TColumnarGridSink::Cell(std::size_t k, TReportCell& cell)
{
    Set(static_cast<int>(k) + 1, cell.Text);
    if (!cell.Field || !FReport.Columns()[k].Sum)
        return;
    const double value = cell.Field->AsFloat();
    // Nested groups each keep their own sum, so a value counts in all that are open, not just the
    // innermost.
    for (std::size_t g = 0; g < FOpen.size(); ++g)
        if (FOpen[g])
            FSums[g][k] += value;
}

void TColumnarGridSink::GrandTotal(bool)
{
    if (FAnyRecord)
        for (std::size_t g = FOpen.size(); g-- > 0;)
            if (FOpen[g])
                CloseRows(g);
    if (!FWalk->AnyTotal())
        return;
    AddNumbered();
    FGrid.SetRowColor(FRow, GridTotalColor);
    Set(1, "TOTAL GENERAL");
    if (FFirstSums) {
        AddNumbered();
        FGrid.SetRowColor(FRow, GridTotalColor);
    }
    const TQmColumnarReportColumns& columns = FReport.Columns();
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (columns[k].Sum) {
            ColumnarTotalText(columns[k], FWalk->Column(k).Field, FWalk->Total(k), false, FText);
            Set(static_cast<int>(k) + 1, FText);
        }
}

void TColumnarGridSink::Finish()
{
    const TQmColumnarReportColumns& columns = FReport.Columns();
    // A Width of 10 gives 70; column 0 keeps the width it has.
    for (std::size_t k = 0; k < columns.size(); ++k)
        FGrid.SetColWidths(static_cast<int>(k) + 1, columns[k].Width * 7);
}

void TColumnarGridSink::AddNumbered()
{
    ++FRow;
    FGrid.SetCells(0, FRow, std::to_string(FRow));
}

void TColumnarGridSink::Set(int column, const std::string& text)
{
    FGrid.SetCells(column, FRow, text);
}

}  // namespace qmprint::detail
