// One walk for every output: a cell's text is made once, where the walk reads the record
// (the report kind's text rule, then the column's OnGetText), and the pages, the grid and
// the sheet all show that text.
#include "reports/ReportFixture.h"

#include "reports/ReportGridSink_p.h"
#include "reports/ReportPageSink_p.h"
#include "reports/ReportSheetSink_p.h"
#include "reports/ReportWalk_p.h"

#include "preview/QmPrintG.h"
#include "support/SpreadsheetFolder.h"
#include "support/XlsxReader.h"

namespace {

class WalkTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        table_ = MakeTable(
            "Items", "Code INTEGER, Name VARCHAR(10), Amount FLOAT", {"1, 'Ann', 10", "2, 'Bob', 12.5", "3, 'Cy', 4"});
        table_->Open();
    }

    // The one sheet of the last export.
    TXlsxSheet Sheet()
    {
        if (sheets_.Written().empty())
            return {};
        const std::vector<TXlsxSheet> book = ReadXlsx(sheets_.Written().back());
        return book.empty() ? TXlsxSheet{} : book.front();
    }

    SpreadsheetFolder sheets_;
    TTable* table_ = nullptr;
};

// The column's text rule, set once on the column, in the page line, the grid cell and the
// sheet cell of the same record, for both report kinds.
TEST_F(WalkTest, AColumnsTextRuleReachesPagesGridAndSheetOfBothKinds)
{
    for (const bool query : {false, true}) {
        SCOPED_TRACE(query ? "query report" : "table report");
        TQmBaseReport* report = report_;
        if (query) {
            auto* queryReport = new TQmQueryReport(&form_);
            queryReport->SetPrinter(printer_);
            queryReport->SetQuery(table_);
            report = queryReport;
        } else {
            report_->SetTabla(table_);
        }
        AddColumn(report, table_->FieldByName("Code"), 4, alRight);
        TQmReportColumn* name = AddColumn(report, table_->FieldByName("Name"), 8, alLeft);
        // The one change: what the Name column shows.
        name->SetTextEvent([](std::string& text) {
            if (text == "Bob")
                text = "B*b";
        });

        report->Generate();
        // Page 1: the header, the column titles on line 4, the records from line 6.
        EXPECT_EQ(Items(0, 7).at(6), "B*b");
        printer_->EndDoc();

        TGridForm form(nullptr);
        TQmPrintGrid grid(&form);
        report->BuildGrid(grid);
        EXPECT_EQ(grid.GetCells(2, 2), "B*b");
        EXPECT_EQ(grid.GetCells(2, 1), "Ann");
        EXPECT_EQ(grid.GetColAlignment(1), 1);
        EXPECT_EQ(grid.GetColAlignment(2), -1);

        report->ExportToExcel();
        const TXlsxSheet sheet = Sheet();
        EXPECT_EQ(sheet.At(7, 2).Value, "B*b");
        EXPECT_EQ(sheet.At(7, 2).Type, "s");
        EXPECT_EQ(sheet.At(7, 1).Type, "n");
    }
}

// A third report kind with a text rule of its own for a column without a field (as a
// computed column) and no groups: the walk hands that text to every sink, and a summed
// fieldless column totals the printed numbers only where its policy says so.
class DoubledCodes final : public detail::TReportPolicy {
public:
    DoubledCodes(TQmBaseReport& report, const std::vector<TQmReportColumn*>& columns, TDataSet& data)
        : TReportPolicy(report, columns, NoGroups),
          FData(data)
    {
    }
    TDataSet* DataSet() const override { return &FData; }
    void Prepare() override { FData.First(); }
    void Restore(bool) override {}
    bool AtEnd() const override { return FData.Eof(); }
    bool TotalsPrintedTexts() const override { return true; }
    void CellText(std::size_t k, std::string& out) const override
    {
        if (Columns[k]->DataField())
            TReportPolicy::CellText(k, out);
        else
            out = std::to_string(2 * FData.FieldByName("Code")->AsInteger());
    }

private:
    static inline const std::vector<TQmReportGroup*> NoGroups;
    TDataSet& FData;
};

TEST_F(WalkTest, AThirdKindsTextRuleReachesEverySink)
{
    report_->SetTabla(table_);
    AddColumn(report_, table_->FieldByName("Name"), 8, alLeft);
    AddColumn(report_, nullptr, 6, alRight, true);
    DoubledCodes policy(*report_, report_->Columns(), *table_);

    detail::TReportLayout layout;
    detail::TReportPageSink pages(*printer_, layout, 62);
    detail::TReportWalk(policy, pages).Run();
    EXPECT_EQ(Items(0, 6).at(10), "     2");
    EXPECT_EQ(Items(0, 8).at(10), "     6");
    EXPECT_EQ(Items(0, 11).at(10), " 12.00");  // the grand total of the printed numbers
    EXPECT_DOUBLE_EQ(report_->Columns()[1]->Total(), 12);

    TGridForm form(nullptr);
    TQmPrintGrid grid(&form);
    detail::TReportGridSink gridSink(grid, true);
    detail::TReportWalk(policy, gridSink).Run();
    EXPECT_EQ(grid.GetCells(2, 2), "4");
    EXPECT_EQ(grid.GetCells(2, 4), "0.00") << "the grid totals fields only";

    detail::ExportReport(policy, {false, "Quorvane Ltd.", "Codes", ""});
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(sheet.At(8, 2).Value, "6");
    EXPECT_EQ(sheet.At(8, 1).Value, "Cy");
}

}  // namespace
