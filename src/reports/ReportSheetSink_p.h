#pragma once

// A report sent to the spreadsheet application. The sheet: the date (or the company) in A1
// and the company in C1, the title and subtitle in rows 2 and 3, the column titles in row
// 4, from row 6 on one row per record with a cell per column typed by its field, the group
// rows, and the total row; then the number formats of the columns, fitted widths and the
// header's alignments.

#include "reports/ReportWalk_p.h"

#include <cstdint>
#include <string>

class TQmExcel;

namespace qmprint::detail {

// What the first rows show.
struct TSheetHeader {
    bool DateTime = true;
    std::string Company;
    std::string Title;
    std::string SubTitle;
};

class TReportSheetSink final : public TReportSink {
public:
    TReportSheetSink(TQmExcel& excel, TSheetHeader header) : FExcel(excel), FHeader(std::move(header)) {}

    const char* Caption() const override { return "Exporting"; }
    void Begin(TReportWalk& walk) override { FWalk = &walk; }
    void Titles() override;
    void OpenGroup(const TReportGroupView& group) override;
    void StartGroupTotals() override { ++FRow; }
    void CloseGroup(const TReportGroupView& group, double total, bool breakPage) override;
    void StartRecord() override { ++FRow; }
    // Where the page prints something other than the field's display text (a host's text,
    // a column without a field, a memo on one line), the sheet shows that text; a null
    // stays an empty cell, as on the page: not a 0 nor the date of day zero.
    void Cell(std::size_t k, TReportCell& cell) override;
    void GrandTotal(bool complete) override;
    // The number formats from the empty row to the current one, the widths, the label of
    // the total row, and the header.
    void Finish() override;

private:
    static constexpr int TitleRow = 4;
    static constexpr int FirstFormattedRow = 5;
    static int Sheet(std::size_t k) { return static_cast<int>(k) + 1; }
    // On the current row, every summed column's total so far.
    void ColumnTotals();
    void WriteField(std::size_t k, const TField& field, const std::string& text);
    void WriteWhole(int col, std::int64_t value);

    TQmExcel& FExcel;
    const TSheetHeader FHeader;
    TReportWalk* FWalk = nullptr;
    bool FFirstSums = false;
    int FRow = FirstFormattedRow;
};

// The frame of an export: the client, and once it connected the walk of `policy` into a
// sheet. A failure ends the sheet where it stands. The application is shown whenever the
// client connected, also after a failure (with the cells written so far); without one
// nothing is shown nor said.
void ExportReport(TReportPolicy& policy, const TSheetHeader& header);

}  // namespace qmprint::detail
