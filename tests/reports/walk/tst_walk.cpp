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

// A third report kind whose columns are plain records rather than components, with a text
// rule of its own for a computed column (twice the code) and a total rule of its own (a
// computed column totals its numbers wherever it is shown).
class DoubledCodes final : public qmprint::detail::TReportPolicy {
public:
    struct TColumn {
        std::string Title;
        std::string FieldName;
        std::uint8_t Width;
        TQmAlign Alignment;
        bool Sum;
        const TField* Field = nullptr;
        double Total = 0;
    };

    DoubledCodes(TQmBaseReport& report, TDataSet& data) : TReportPolicy(report), FData(data) {}

    std::vector<TColumn> Columns = {{"Name", "Name", 8, alLeft, false}, {"Twice", "", 6, alRight, true}};

    TDataSet* DataSet() const override { return &FData; }
    void Prepare() override { FData.First(); }
    void Restore(bool) override {}
    bool AtEnd() const override { return FData.Eof(); }
    std::size_t ColumnCount() const override { return Columns.size(); }
    void Bind(const TDataSet& dataSet) override
    {
        for (TColumn& column : Columns)
            column.Field = column.FieldName.empty() ? nullptr : dataSet.FindField(column.FieldName);
    }
    qmprint::detail::TReportColumnView Column(std::size_t k) const override
    {
        const TColumn& c = Columns[k];
        qmprint::detail::TReportColumnView view;
        view.Title = &c.Title;
        view.Width = c.Width;
        view.Alignment = c.Alignment;
        view.Sum = c.Sum;
        view.Field = c.Field;
        return view;
    }
    void KeepColumn(std::size_t k, double total, const std::uint8_t*, bool) override { Columns[k].Total = total; }
    void CellText(std::size_t k, const qmprint::detail::TReportColumnView& column, std::string& out) const override
    {
        if (column.Field)
            TReportPolicy::CellText(k, column, out);
        else
            out = std::to_string(2 * FData.FieldByName("Code")->AsInteger());
    }
    bool CellValue(std::size_t, const qmprint::detail::TReportColumnView& column, const std::string&, bool,
        double& value) const override
    {
        value = column.Field ? column.Field->AsFloat()
                             : 2.0 * static_cast<double>(FData.FieldByName("Code")->AsInteger());
        return true;
    }

private:
    TDataSet& FData;
};

TEST_F(WalkTest, AThirdKindsTextRuleReachesEverySink)
{
    DoubledCodes policy(*report_, *table_);

    qmprint::detail::TReportLayout layout;
    qmprint::detail::TReportPageSink pages(*printer_, layout, 62);
    qmprint::detail::TReportWalk(policy, pages).Run();
    EXPECT_EQ(Items(0, 6).at(10), "     2");
    EXPECT_EQ(Items(0, 8).at(10), "     6");
    EXPECT_EQ(Items(0, 11).at(10), " 12.00");  // the grand total of the printed numbers
    EXPECT_DOUBLE_EQ(policy.Columns[1].Total, 12);

    TGridForm form(nullptr);
    TQmPrintGrid grid(&form);
    qmprint::detail::TReportGridSink gridSink(grid, true);
    qmprint::detail::TReportWalk(policy, gridSink).Run();
    EXPECT_EQ(grid.GetCells(2, 2), "4");
    EXPECT_EQ(grid.GetCells(2, 4), "12.00");

    qmprint::detail::ExportReport(policy, {false, "Quorvane Ltd.", "Codes", ""});
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(sheet.At(8, 2).Value, "6");
    EXPECT_EQ(sheet.At(8, 1).Value, "Cy");
}

}  // namespace
