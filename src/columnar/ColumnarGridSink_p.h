#pragma once

// The columnar report in the grid window. Row 0 holds the column titles; every other row
// is numbered in grid column 0: one per record, and at a change of a group's key the rows
// of the groups that close (innermost first: a row in the group's colour with "Group
// totals" and the group's sums of the summed columns, or an empty row for a group without
// Sum) and of those that open (the group's Title, then an empty row). The first groups of a
// run open without rows. After the last record (also after a cancel) the open groups close
// and a yellow row holds the grand totals. Labels never hide a number: over a summed first
// column they take a row of their own above the numbers.

#include "columnar/ColumnarPolicy_p.h"

#include <string>
#include <vector>

class TQmPrintGrid;

namespace qmprint::detail {

class TColumnarGridSink final : public TReportSink {
public:
    TColumnarGridSink(TQmPrintGrid& grid, const TColumnarPolicy& policy);

    // The number of rows written, the title row included.
    int RowCount() const { return FRow + 1; }
    // Each group's sums of the last run, per column (for the report's group records).
    const std::vector<std::vector<double>>& Sums() const { return FSums; }

    const char* Caption() const override { return "Constructing grid..."; }
    bool WalksWithoutDataSet() const override { return true; }
    void Begin(TReportWalk& walk) override;
    void Titles() override;
    void OpenGroup(const TReportGroupView& group) override;
    void StartGroupTotals() override {}
    void CloseGroup(const TReportGroupView& group, double total, bool breakPage) override;
    void StartRecord() override;
    // The text as the page shows it before alignment: the host's, or the field's by its type.
    void Cell(std::size_t k, TReportCell& cell) override;
    void GrandTotal(bool complete) override;
    // 7 pixels per character of every column.
    void Finish() override;

private:
    void AddNumbered();
    void Set(int column, const std::string& text);
    void CloseRows(std::size_t g);

    TQmPrintGrid& FGrid;
    const TColumnarPolicy& FPolicy;
    const TQmColumnarReport& FReport;
    TReportWalk* FWalk = nullptr;
    bool FFirstSums = false;
    bool FAnyRecord = false;
    std::vector<bool> FOpen;
    std::vector<std::vector<double>> FSums;
    int FRow = 0;
    std::string FText;
};

}  // namespace qmprint::detail
