#pragma once

// A report in the grid window: the column titles in row 0, then numbered rows (the number
// in grid column 0) for the records, the group titles and totals, and an unnumbered yellow
// total row; the alignments and widths of the report's columns.

#include "reports/ReportWalk_p.h"

#include <string>
#include <utility>
#include <vector>

class TQmPrintGrid;

namespace qmprint::detail {

// The yellow of a grid's total row.
inline constexpr int GridTotalColor = 0x0000FFFF;

class TReportGridSink final : public TReportSink {
public:
    // `labelTotal`: "TOTAL GENERAL" in the total row's first cell, which holds no number.
    TReportGridSink(TQmPrintGrid& grid, bool labelTotal) : FGrid(grid), FLabelTotal(labelTotal) {}

    // The number of rows written, the title row included.
    int RowCount() const { return FRow + 1; }

    const char* Caption() const override { return "Constructing grid..."; }
    bool TypesCellsAlone() const override { return true; }
    // One grid column more than the report has (the row numbers) and an alignment per
    // column, before the dataset is prepared; the alignments again once fields are bound.
    void Setup(TReportWalk& walk) override;
    void Begin(TReportWalk& walk) override;
    void Titles() override;
    void OpenGroup(const TReportGroupView& group) override;
    void StartGroupTotals() override { AddNumbered(); }
    // A group total never hides a number: when the first column has a total of its own,
    // the group's goes on a row of its own before the running totals.
    void CloseGroup(const TReportGroupView& group, double total, bool breakPage) override;
    void StartRecord() override { AddNumbered(); }
    // A cell the walk types shows a text by the field's type; any other (no field, a null,
    // a memo on one line, a host's text) shows what the page prints.
    void Cell(std::size_t k, TReportCell& cell) override;
    // The total row, also after a cancel.
    void GrandTotal(bool complete) override;
    // 7 pixels per character for every column.
    void Finish() override;

private:
    void Align();
    void AddNumbered();
    void Set(int column, const std::string& text);
    // The grid's format for `value`, registered at its first use in this run.
    int Format(const TGridValue& value);
    // Each summed column's total with two decimals, on the current row.
    void WriteColumnTotals();

    TQmPrintGrid& FGrid;
    const bool FLabelTotal;
    TReportWalk* FWalk = nullptr;
    bool FFirstSums = false;
    int FRow = 0;
    std::string FText;
    // The grid's formats this run uses: a date's, and one per number pattern.
    int FDateFormat = -1;
    int FRowNumberFormat = -1;
    std::vector<std::pair<std::string, int>> FFormats;
};

// Fills `grid` with a walk of `policy` under `title`, the grid disabled meanwhile; a run
// that fails leaves the rows written so far.
void FillGrid(TReportPolicy& policy, TQmPrintGrid& grid, const std::string& title, bool labelTotal);

}  // namespace qmprint::detail
