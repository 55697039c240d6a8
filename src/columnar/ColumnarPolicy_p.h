#pragma once

// The columnar report as the reports' walk runs it: its column and group records are the
// walk's columns and groups, its dataset is walked from the first record (or the host ends
// the report through OnEndReportQuery), and its cells and totals take the columnar text
// rules. The pages and the sheet use no groups; the grid uses them all.

#include "columnar/TQmColumnarReport.h"

#include "reports/ReportSavedDataSet_p.h"
#include "reports/ReportWalk_p.h"

#include <vector>

class TField;

namespace qmprint::detail {

enum class TColumnarOutput { Pages, Grid, Sheet };

class TColumnarPolicy final : public TReportPolicy {
public:
    TColumnarPolicy(TQmColumnarReport& report, TColumnarOutput output);

    TDataSet* DataSet() const override { return FReport.Dataset(); }
    void Prepare() override { FSaved.Prepare(*FReport.Dataset()); }
    void Restore(bool quietly) override { FSaved.Restore(quietly); }
    // At the end of the dataset; else the host's OnEndReportQuery decides, also with a
    // dataset that has records left.
    bool AtEnd() const override;
    std::size_t ColumnCount() const override { return FReport.Columns().size(); }
    std::size_t GroupCount() const override { return FGroupCount; }
    // A name the dataset lacks binds no field: the column's cells are then empty, unless
    // the host gives them a text. A group without its key field fails the grid's run.
    void Bind(const TDataSet& dataSet) override;
    TReportColumnView Column(std::size_t k) const override;
    TReportGroupView Group(std::size_t g) const override;
    void KeepColumn(std::size_t k, double total, const std::uint8_t* position, bool hasDecimals) override;
    bool TotalsPrintedTexts() const override { return true; }
    // "TOTAL GENERAL" two lines below the last record; in the sheet three rows below.
    int GrandTotalGap() const override { return FOutput == TColumnarOutput::Sheet ? 3 : 2; }
    bool GrandTotalInOneStep() const override { return true; }
    // The pages and the grid show how far the walk is; the sheet does not.
    bool ProgressBar() const override { return FOutput != TColumnarOutput::Sheet; }
    // Without a host's OnGetText the cell's text by its type is made at once: the display
    // text it would replace is not made at all.
    void CellText(std::size_t k, const TReportColumnView& column, std::string& out) const override;
    bool FieldText(std::size_t k, const TReportColumnView& column, std::string& text) const override;
    void TotalText(std::size_t k, const TReportColumnView& column, double total, std::string& out) const override;

    const TQmColumnarReport& ColumnarReport() const { return FReport; }
    // Index in the report's group list of the group a view shows.
    std::size_t GroupIndex(const TReportGroupView& group) const;

private:
    TQmColumnarReport& FReport;
    const TColumnarOutput FOutput;
    const std::size_t FGroupCount;
    TSavedDataSet FSaved;
    std::vector<const TField*> FFields;
    std::vector<const TField*> FKeys;
    // OnGetText as each column's event, with the column's title.
    std::vector<TQmGetTextEvent> FGetText;
    // Whether CellText's text of column k's current cell shows decimals.
    mutable std::vector<char> FDecimals;
    // Whether column k's field gets a text by its type (ColumnarTypedField), as bound.
    std::vector<char> FTyped;
};

}  // namespace qmprint::detail
