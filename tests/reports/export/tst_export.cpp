// The table and query reports exported through the built-in spreadsheet application,
// every sheet read back from the written .xlsx file: the layout of the rows, the typed
// cells, the formats and alignments, the groups, the cancel and the failures.
#include "reports/ReportFixture.h"

#include "platform/automation/AutomationServers.h"
#include "platform/automation/ExcelApplication.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "preview/QmPrintG.h"
#include "preview/QmPrintV.h"
#include "support/ModalScript.h"
#include "support/SpreadsheetFolder.h"
#include "support/XlsxReader.h"

#include <QLabel>
#include <QPushButton>

#include <regex>

namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class ExportTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        table_ = MakeTable("Items", "Code INTEGER, Name VARCHAR(10), Amount FLOAT", {"1, 'Ann', 10", "2, 'Bob', 12.5"});
        table_->Open();
        report_->SetTabla(table_);
        report_->SetTitulo("Items");
        report_->SetSubTitulo("All of them");
        for (const char* name : {"Code", "Name", "Amount"})
            AddColumn(report_, table_->FieldByName(name), 10, alLeft, std::string(name) == "Amount");
        table_->Close();
    }

    // The one sheet of the one file the last export wrote.
    TXlsxSheet Sheet()
    {
        EXPECT_THAT(sheets_.Written(), SizeIs(1));
        if (sheets_.Written().empty())
            return {};
        std::vector<TXlsxSheet> book = ReadXlsx(sheets_.Written().back());
        EXPECT_THAT(book, SizeIs(1));
        return book.empty() ? TXlsxSheet{} : book.front();
    }
    // Column `column` (from 1) of rows `from` to `to` as "type:value" texts ("" for none).
    static std::vector<std::string> Column(const TXlsxSheet& sheet, int column, int from, int to)
    {
        std::vector<std::string> cells;
        for (int row = from; row <= to; ++row) {
            const TXlsxCell cell = sheet.At(row, column);
            cells.push_back(cell.Type.empty() || cell.Value.empty() ? "" : cell.Type + ":" + cell.Value);
        }
        return cells;
    }

    SpreadsheetFolder sheets_;
    TTable* table_ = nullptr;
};

using Cells = std::vector<std::string>;

struct TKind {
    const char* Name;
    bool Query;
    int TotalRow;
};
void PrintTo(const TKind& kind, std::ostream* os)
{
    *os << kind.Name;
}

class ExportKinds : public ExportTest, public ::testing::WithParamInterface<TKind> {};

// The same two records through either kind: row 4 the titles, rows 6 and 7 the typed
// records (10 a whole number, 12.5 a number with decimals), the total row three rows below
// for the table report and two for the query report.
TEST_P(ExportKinds, LaysTheSheetOut)
{
    TQmBaseReport* report = report_;
    if (GetParam().Query) {
        auto* query = new TQmQueryReport(&form_);
        query->SetPrinter(printer_);
        query->SetQuery(table_);
        query->SetTitle("Items");
        query->SetSubTitle("All of them");
        for (const char* name : {"Code", "Name", "Amount"})
            AddColumn(query, table_->FieldByName(name), 10, alLeft, std::string(name) == "Amount");
        report = query;
    }
    report->ExportToExcel();
    const int total = GetParam().TotalRow;
    const TXlsxSheet sheet = Sheet();

    EXPECT_TRUE(std::regex_match(sheet.At(1, 1).Value, std::regex(R"(\d\d/\d\d/\d\d - \d\d:\d\d)")))
        << sheet.At(1, 1).Value;
    EXPECT_EQ(sheet.At(1, 1).Type, "s");
    EXPECT_EQ(sheet.At(1, 1).Align, "general");
    EXPECT_EQ(sheet.At(1, 3).Value, "Quorvane Ltd.");
    EXPECT_EQ(Column(sheet, 1, 2, 3), (Cells{"s:Items", "s:All of them"}));
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(sheet.At(2, column).Align, "centerContinuous") << column;
        EXPECT_EQ(sheet.At(4, column).Align, "center") << column;
    }
    EXPECT_EQ(sheet.At(4, 4).Type, "");
    Cells codes = {"s:Code", "", "n:1", "n:2"};
    codes.resize(static_cast<std::size_t>(total - 3));
    codes.back() = "s:TOTAL GENERAL";
    EXPECT_EQ(Column(sheet, 1, 4, total), codes);
    EXPECT_EQ(Column(sheet, 2, 4, 7), (Cells{"s:Name", "", "s:Ann", "s:Bob"}));
    Cells amounts = {"s:Amount", "", "n:10", "n:12.5"};
    amounts.resize(static_cast<std::size_t>(total - 3));
    amounts.back() = "n:22.5";
    EXPECT_EQ(Column(sheet, 3, 4, total), amounts);
    // The plain number format, because one amount had decimals, from the empty row to the
    // total row; the other columns keep the general one.
    for (int row = 5; row <= total; ++row) {
        EXPECT_EQ(sheet.At(row, 3).Format, "0.00") << row;
        EXPECT_NE(sheet.At(row, 1).Format, "0.00") << row;
    }
    EXPECT_EQ(sheet.At(total + 1, 3).Type, "");
    const std::vector<TQmReportColumn*>& columns = GetParam().Query ? static_cast<TQmQueryReport*>(report)->Columns()
                                                                    : report_->Columns();
    EXPECT_TRUE(columns[2]->HasDecimals());
    EXPECT_DOUBLE_EQ(columns[2]->Total(), 22.5);
    EXPECT_FALSE(table_->Active());
    EXPECT_EQ(ProgressWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, ExportKinds,
    ::testing::Values(TKind{"TableReport", false, 10}, TKind{"QueryReport", true, 9}),
    [](const auto& kind) { return std::string(kind.param.Name); });

TEST_F(ExportTest, WithoutTheDateTheCompanyMovesToA1AndAFormatHoldsWhateverTheValues)
{
    report_->SetEscribirFechaHora(false);
    report_->SetTitulo("");
    report_->Columns()[2]->SetFormato(",0.00");
    db_->ExecSQL("UPDATE Items SET Amount = 12 WHERE Code = 2");
    report_->ExportToExcel();
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(Column(sheet, 1, 1, 3), (Cells{"s:Quorvane Ltd.", "", "s:All of them"}));
    EXPECT_EQ(sheet.At(1, 3).Type, "");
    EXPECT_EQ(Column(sheet, 3, 6, 10), (Cells{"n:10", "n:12", "", "", "n:22"}));
    for (int row = 5; row <= 10; ++row)
        EXPECT_EQ(sheet.At(row, 3).Format, "0.00") << row;
    EXPECT_FALSE(report_->Columns()[2]->HasDecimals());
}

// The group rows; the group still open at the end is closed before the grand total, and
// with a summed first column neither a group total nor the label hides a number.
TEST_F(ExportTest, GroupsGetTheirRowsAndHideNoNumber)
{
    TTable* sales = MakeTable("Sales", "Country VARCHAR(5), Amount FLOAT", {"'ES', 4", "'AR', 1", "'AR', 2"});
    for (TQmReportColumn* c : std::vector<TQmReportColumn*>(report_->Columns()))
        c->SetReporte(nullptr);
    report_->SetTabla(sales);
    report_->SetTablaIndice("Country");
    sales->Open();
    AddColumn(report_, sales->FieldByName("Amount"), 6, alRight, true);
    AddColumn(report_, sales->FieldByName("Country"), 4, alLeft);
    AddGroup(sales->FieldByName("Country"), "Country", true, true);
    sales->Next();
    report_->ExportToExcel();
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(Column(sheet, 1, 6, 23),
        (Cells{"s:Country", "", "n:1", "n:2", "",
            "n:3",  // the group's own total
            "n:3",  // the running column total
            "", "s:Country", "", "n:4", "", "n:4", "n:7", "", "", "s:TOTAL GENERAL", "n:7"}));
    EXPECT_EQ(Column(sheet, 2, 8, 9), (Cells{"s:AR", "s:AR"}));
    EXPECT_EQ(sheet.At(16, 2).Value, "ES");
    // The table is back on its order and its record.
    EXPECT_TRUE(sales->Active());
    EXPECT_EQ(sales->IndexFieldNames(), "");
    EXPECT_EQ(sales->FieldByName("Country")->AsString(), "AR");
    EXPECT_EQ(sales->FieldByName("Amount")->AsFloat(), 1);
}

// Where the page prints a text other than the field's display text, the sheet shows that
// text; dates, currency and nulls by their field.
TEST_F(ExportTest, CellsShowWhatThePagePrints)
{
    TTable* t = MakeTable("Orders", "Day DATE, Client VARCHAR(10), Price FLOAT, Qty INTEGER",
        {"'1999-03-05', 'ann', 3.5, NULL", "NULL, 'bob', 2, 4"});
    for (TQmReportColumn* c : std::vector<TQmReportColumn*>(report_->Columns()))
        c->SetReporte(nullptr);
    report_->SetTabla(t);
    t->Open();
    AddColumn(report_, t->FieldByName("Day"), 10, alLeft);
    AddColumn(report_, t->FieldByName("Client"), 10, alLeft)->OnGetText = [](std::string& text) {
        if (text == "ann")
            text = "ANN";
    };
    AddColumn(report_, nullptr, 6, alLeft)->OnGetText = [](std::string& text) { text = "host"; };
    auto* price = AddColumn(report_, t->FieldByName("Price"), 8, alRight, true);
    t->FieldByName("Price")->SetCurrency(true);
    AddColumn(report_, t->FieldByName("Qty"), 4, alRight, true);
    t->Close();
    report_->ExportToExcel();
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(Column(sheet, 1, 6, 7), (Cells{"d:1999-03-05T00:00:00", ""}));
    EXPECT_EQ(Column(sheet, 2, 6, 7), (Cells{"s:ANN", "s:bob"}));
    EXPECT_EQ(Column(sheet, 3, 6, 7), (Cells{"s:host", "s:host"}));
    EXPECT_EQ(Column(sheet, 4, 6, 10), (Cells{"n:3.5", "n:2", "", "", "n:5.5"}));
    EXPECT_EQ(Column(sheet, 5, 6, 10), (Cells{"", "n:4", "", "", "n:4"}));
    const std::string money = FormatSettings().CurrencyString + " 0.00";
    for (int row = 5; row <= 10; ++row)
        EXPECT_EQ(sheet.At(row, 4).Format, money) << row;
    EXPECT_TRUE(price->HasDecimals());
}

// The query report prints a memo on one line, and so shows it; a currency field gets the
// money format. Without a printer the company cell stays empty.
TEST_F(ExportTest, AQueryReportShowsMemosAsPrintedAndCurrencyAsMoney)
{
    TTable* notes = MakeTable("Notes", "Body MEMO, Fee CURRENCY", {"'two' || char(10) || 'lines.', 3"});
    auto* query = new TQmQueryReport(&form_);
    query->SetQuery(notes);
    notes->Open();
    AddColumn(query, notes->FieldByName("Body"), 12, alLeft);
    AddColumn(query, notes->FieldByName("Fee"), 8, alRight);
    notes->Close();
    query->ExportToExcel();
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(Column(sheet, 1, 6, 6), (Cells{"s:two lines "}));
    EXPECT_EQ(Column(sheet, 2, 6, 6), (Cells{"n:3"}));
    EXPECT_EQ(sheet.At(6, 2).Format, FormatSettings().CurrencyString + " 0.00");
    EXPECT_EQ(sheet.At(1, 3).Value, "");
}

TEST_F(ExportTest, ACancelledExportStillGetsItsTotalRowAndIsShown)
{
    std::string caption;
    report_->Columns()[0]->OnGetText = [&caption](std::string&) {
        caption = ProgressWindow()->windowTitle().toStdString();
        PressCancel();
    };
    report_->ExportToExcel();
    EXPECT_EQ(caption, "Exporting");
    EXPECT_TRUE(report_->Cancelled());
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(Column(sheet, 3, 6, 9), (Cells{"n:10", "", "", "n:10"}));
    EXPECT_EQ(sheet.At(9, 1).Value, "TOTAL GENERAL");
    EXPECT_EQ(ProgressWindow(), nullptr);
}

// Without a spreadsheet application the export returns at once: no message, no file, the
// progress window gone, the table as it was.
TEST_F(ExportTest, WithoutTheApplicationNothingHappens)
{
    auto answerer = std::make_shared<TScriptedAnswerer>();
    const TScopedAnswerer scoped(answerer);
    RegisterAutomationServer("Excel.Application", nullptr);
    report_->ExportToExcel();
    RegisterAutomationServer("Excel.Application", ExcelApplicationServer());
    EXPECT_THAT(answerer->Requests(), IsEmpty());
    EXPECT_THAT(sheets_.Written(), IsEmpty());
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(table_->Active());
}

// A failure after the connection ends the sheet silently where it stands, shows it, and
// puts the table back.
TEST_F(ExportTest, AFailureKeepsTheCellsSoFarAndRestoresTheTable)
{
    report_->SetTablaFiltro("Code = 2");
    AddGroup(nullptr, "No key", false, false);
    report_->ExportToExcel();
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(sheet.At(4, 1).Value, "Code");
    EXPECT_EQ(sheet.At(6, 1).Type, "");
    EXPECT_FALSE(table_->Active());
    EXPECT_EQ(table_->Filter(), "");
    EXPECT_FALSE(table_->Filtered());
}

// The export buttons of the preview and the grid window call the report back through the
// printer's export callback that Execute installs.
TEST_F(ExportTest, ThePreviewAndGridExportButtonsExportTheReport)
{
    const auto previous = TPrintPreview::SetShowModalHook([](TPrintPreview& preview) {
        preview.BtnExcelVClick();
        return 0;
    });
    report_->SetPreview(pYes);
    report_->Execute();
    TPrintPreview::SetShowModalHook(previous);
    ASSERT_THAT(sheets_.Written(), SizeIs(1));

    TModalScript script;
    script.On("GridForm", [](QWidget* w) {
        w->findChild<QPushButton*>(QStringLiteral("BtnExcel"))->click();
        TModalScript::Close(w);
    });
    report_->SetPreview(pGrid);
    report_->Execute();
    EXPECT_EQ(script.Unexpected(), 0);
    ASSERT_THAT(sheets_.Written(), SizeIs(2));
    for (const std::string& file : sheets_.Written()) {
        const std::vector<TXlsxSheet> book = ReadXlsx(file);
        ASSERT_THAT(book, SizeIs(1));
        EXPECT_EQ(book.front().At(10, 3).Value, "22.5") << file;
    }
    EXPECT_FALSE(printer_->ExportProc());
}

// Without a desktop application to open it, the written workbook would be nowhere the
// operator knows of: the window tells where it went, and tells nothing when it is opened.
TEST_F(ExportTest, AnExportNoApplicationOpensTellsWhereTheFileWent)
{
    const auto statusOf = [](QWidget* window) {
        auto* status = window->findChild<QLabel*>(QStringLiteral("LStatus"));
        EXPECT_NE(status, nullptr);
        return status ? status->text().toStdString() : std::string();
    };
    std::string previewStatus;
    bool shown = false;
    const auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview& preview) {
        EXPECT_EQ(statusOf(preview.Dialog()), "");
        preview.BtnExcelVClick();
        previewStatus = statusOf(preview.Dialog());
        shown = preview.Dialog()->findChild<QLabel*>(QStringLiteral("LStatus"))->isVisible();
        return 0;
    });
    report_->SetPreview(pYes);
    report_->Execute();
    TPrintPreview::SetShowModalHook(previous);
    ASSERT_THAT(sheets_.Written(), SizeIs(1));
    EXPECT_EQ(previewStatus, "Exported to " + sheets_.Written()[0]);
    EXPECT_TRUE(shown);

    std::string gridStatus;
    TModalScript script;
    script.On("GridForm", [&](QWidget* w) {
        w->findChild<QPushButton*>(QStringLiteral("BtnExcel"))->click();
        gridStatus = statusOf(w);
        TModalScript::Close(w);
    });
    report_->SetPreview(pGrid);
    report_->Execute();
    EXPECT_EQ(script.Unexpected(), 0);
    ASSERT_THAT(sheets_.Written(), SizeIs(2));
    EXPECT_EQ(gridStatus, "Exported to " + sheets_.Written()[1]);
}

}  // namespace
