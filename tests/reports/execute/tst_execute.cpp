// Execute against the real preview and grid windows (offscreen) and a fake Windows
// printer: which output each Preview setting gives, and the printer given back as it was.
#include "reports/ReportFixture.h"

#include "engine/render/FakePrinter.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "preview/QmPrintG.h"
#include "preview/QmPrintV.h"
#include "printers/TQmPrinters.h"
#include "support/ModalScript.h"

#include <QPointer>

namespace {

// Runs a two-record report through Execute and BuildGrid, and checks which output appears, what
// the cells show, and the state in which the printer and table are left. SetUp leaves the table
// closed, so a run has to open it itself. ExecuteAndClose starts a run and answers the window it
// opens: the page preview through its show hook, the grid through a modal script. GridTest adds a
// grid of its own that BuildGrid fills directly and Cells reads back as text. Column text handlers
// serve as probes into a run, to inspect the printer or press Cancel while records are being laid
// out.
class ExecuteTest : public ReportFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it provides the report and printer that the lines below and the
        // tests use.
        ReportFixture::SetUp();
        table_ = MakeTable("Items", "Code INTEGER, Amount FLOAT", {"7, 12.5", "8, 12"});
        // Open while the columns are bound, because FieldByName is asked for the fields here. The
        // columns keep those field pointers after Close.
        table_->Open();
        report_->SetTabla(table_);
        report_->SetTitulo("Items");
        AddColumn(report_, table_->FieldByName("Code"), 6, alRight);
        AddColumn(report_, table_->FieldByName("Amount"), 10, alRight, true);
        table_->Close();
    }

    // Runs Execute, closing the one window it opens; its object name, or "" for none. The
    // page preview is met through its show hook: it renders page 1 while it opens.
    std::string ExecuteAndClose(std::size_t* pagesShown = nullptr)
    {
        std::string seen;
        // Returning 0 from the hook stands in for showing the dialog, so no modal loop starts. The
        // lambda refers to locals of this call, so the earlier hook has to be back before
        // returning.
        const auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview&) {
            seen = "PrintPreview";
            if (pagesShown)
                *pagesShown = printer_->PageCount();
            return 0;
        });
        TModalScript script;
        // Meets a window that really goes modal, such as the grid. It has to be closed here, or
        // Execute would not return. When the run prints at once, this step goes unused.
        script.Then([&](QWidget* window) {
            seen = window->objectName().toStdString();
            if (pagesShown)
                *pagesShown = printer_->PageCount();
            TModalScript::Close(window);
        });
        report_->Execute();
        TPrintPreview::SetShowModalHook(previous);
        // A window the script had no step for would show up here, so a run that opens more than
        // expected fails.
        EXPECT_EQ(script.Unexpected(), 0);
        return seen;
    }

    // Built with the test object, hence before SetUp runs. Its document list grows over the runs
    // of one test.
    FakePrinter fake_;
    TTable* table_ = nullptr;
};

TEST_F(ExecuteTest, WithoutPrinterTheOperatorIsTold)
{
    auto answerer = std::make_shared<TScriptedAnswerer>();
    // Takes the message box in place of an operator and records the request; the scope ends with
    // the test.
    TScopedAnswerer scope(answerer);
    report_->SetPrinter(nullptr);
    report_->Execute();
    ASSERT_EQ(answerer->Requests().size(), 1u);
    const TDialogRequest request = answerer->Requests()[0].Request;
    EXPECT_EQ(request.Text, "You must link the report with a TQmPrinter.");
    EXPECT_EQ(request.Type, mtError);
    EXPECT_EQ(request.Buttons, (TMsgDlgButtons{mbOK}));
}

TEST_F(ExecuteTest, PreviewAndThePrintersPreviewChooseTheOutput)
{
    struct Case {
        const char* name;
        TQmPreviewType preview;
        TQmPrinterPreview printerPreview;
        const char* window;  // "" prints at once
        std::size_t pages;   // held while the window shows
    };
    // The first three rows pair the report's setting with a different printer setting, so they
    // pass only if the report's wins. The pDefault rows follow the printer.
    const Case cases[] = {
        {"pYes previews", pYes, ppGrid, "PrintPreview", 1},
        {"pNo prints", pNo, ppYes, "", 0},
        {"pGrid shows the grid without generating", pGrid, ppYes, "GridForm", 0},
        {"pDefault with ppYes previews", pDefault, ppYes, "PrintPreview", 1},
        {"pDefault with ppNo prints", pDefault, ppNo, "", 0},
        {"pDefault with ppGrid shows the grid", pDefault, ppGrid, "GridForm", 0},
    };
    report_->SetModoImpresion(rmWindows);
    // Running count over the cases: the second makes it 1 and the fifth makes it 2, while previews
    // and grids leave it alone.
    std::size_t documents = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report_->SetPreview(c.preview);
        printer_->SetPreview(c.printerPreview);
        // 99 matches no expected count, so a window whose handler did not store the page count
        // fails the comparison.
        std::size_t pages = 99;
        EXPECT_EQ(ExecuteAndClose(&pages), c.window);
        if (*c.window)
            EXPECT_EQ(pages, c.pages);
        else
            ++documents;
        // Checked after window cases too, which catches a preview or grid run that also prints.
        EXPECT_EQ(fake_.Device().Documents().size(), documents);
        // Pages are held just for the run: the preview saw one, yet none remain once Execute
        // returns.
        EXPECT_EQ(printer_->PageCount(), 0u);
        EXPECT_EQ(printer_->Preview(), c.printerPreview);
    }
    ASSERT_FALSE(fake_.Device().Documents().empty());
    EXPECT_EQ(fake_.Device().Documents().back().Title, "Items");
    EXPECT_EQ(fake_.Device().Documents().back().Pages.size(), 1u);
}

TEST_F(ExecuteTest, LendsItsSettingsAndGivesThePrinterItsOwnBack)
{
    // Each value given to the printer here differs from the report's below, so both the lending
    // and the return can be seen.
    printer_->SetFastFont({TFontType::Italic});
    printer_->SetMode(pmFast);
    printer_->SetTitle("Own");
    printer_->SetPageSize(pzA4);
    printer_->SetPageLength(30);
    report_->SetFuente({TFontType::Bold});
    report_->SetModoImpresion(rmWindows);
    report_->SetPageSize(pzLetter);
    report_->SetPageLength(50);
    report_->SetPreview(pYes);
    bool checked = false;
    // Called while the records are laid out, which is when the printer carries the report's
    // settings. The flag limits the checks to the first call.
    report_->Columns()[0]->OnGetText = [&](std::string&) {
        if (checked)
            return;
        checked = true;
        EXPECT_EQ(printer_->FastFont(), TFastFont{TFontType::Bold});
        EXPECT_EQ(printer_->Mode(), pmWindows);
        EXPECT_EQ(printer_->Title(), "Items");
        EXPECT_EQ(printer_->PageSize(), pzLetter);
        EXPECT_EQ(printer_->PageLength(), 50);
        EXPECT_TRUE(printer_->GenerateProc() && printer_->ExportProc() && printer_->BuildGridProc());
    };
    EXPECT_EQ(ExecuteAndClose(), "PrintPreview");
    // Without this, a run that skipped the handler would pass with none of its expectations tried.
    EXPECT_TRUE(checked);
    EXPECT_EQ(printer_->FastFont(), TFastFont{TFontType::Italic});
    EXPECT_EQ(printer_->Mode(), pmFast);
    EXPECT_EQ(printer_->Title(), "Own");
    EXPECT_EQ(printer_->PageSize(), pzA4);
    EXPECT_EQ(printer_->PageLength(), 30);
    // The negated "or" requires the three callbacks to be empty again, so the printer keeps no way
    // to call into the report after the run.
    EXPECT_FALSE(printer_->GenerateProc() || printer_->ExportProc() || printer_->BuildGridProc());

    // pzDefault leaves the printer's paper alone during the run too.
    report_->SetPageSize(pzDefault);
    // Still true from the first run; it must be cleared for the last check to prove that the new
    // handler ran.
    checked = false;
    report_->Columns()[0]->OnGetText = [&](std::string&) {
        checked = true;
        EXPECT_EQ(printer_->PageSize(), pzA4);
    };
    ExecuteAndClose();
    EXPECT_TRUE(checked);
}

TEST_F(ExecuteTest, DefaultModeTakesTheFirstListEntrysModeAndKeepsIt)
{
    auto* list = new TQmPrinters(&form_);
    list->SetSaveMode(smNoSave);
    auto entry = std::make_unique<TQmPrn>();
    entry->Name = "Laser";
    entry->Mode = pmWindows;
    list->AddPrinter(std::move(entry));
    printer_->SetPrinters(list);
    // Starts from the other mode, so pmWindows afterwards can come only from the list entry.
    // Unlike a mode the report lends, this one stays after the run.
    printer_->SetMode(pmFast);
    report_->SetPreview(pNo);
    ExecuteAndClose();
    EXPECT_EQ(printer_->Mode(), pmWindows);
    EXPECT_EQ(fake_.Device().Documents().size(), 1u);
}

TEST_F(ExecuteTest, AFailedGenerationStillOpensThePreviewWithoutPages)
{
    // A group without a field makes the generation fail. The 0 pages below come from the preview's
    // hook, since the variable starts at 99.
    auto* group = AddGroup(nullptr, "No key", false, false);
    (void)group;
    report_->SetPreview(pYes);
    std::size_t pages = 99;
    EXPECT_EQ(ExecuteAndClose(&pages), "PrintPreview");
    EXPECT_EQ(pages, 0u);
}

// --- The grid ------------------------------------------------------------------------------

class GridTest : public ExecuteTest {
protected:
    // Reads the grid row by row, although the grid's own Cells takes the column first. Row 0 holds
    // the headings and column 0 the record numbers or the total's label.
    std::vector<std::vector<std::string>> Cells()
    {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < form_.Grid->RowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < form_.Grid->ColCount(); ++c)
                row.push_back(form_.Grid->Cells(c, r));
            rows.push_back(row);
        }
        return rows;
    }
    // Hides the fixture's member of the same name, so form_ in these tests is the grid window. It
    // is declared before grid_, which is built on it and destroyed first.
    TGridForm form_{nullptr};
    TQmPrintGrid grid_{&form_};
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(GridTest, RecordsByFieldTypeAndAYellowTotalRow)
{
    // A column without a field gets its text from the handler alone and stays empty in the total
    // row.
    auto* name = AddColumn(report_, nullptr, 8, alCenter);
    name->OnGetText = [](std::string& text) { text = "host"; };
    report_->BuildGrid(grid_);
    // 12.5 shows two decimals and the whole number 12 shows none, while their sum 24.5 shows two.
    EXPECT_EQ(Cells(),
        (Rows{{"", "Code", "Amount", ""}, {"1", "7", "12.50", "host"}, {"2", "8", "12", "host"},
            {"TOTAL GENERAL", "", "24.50", ""}}));
    EXPECT_EQ(grid_.GetRowColor(3), 0x0000FFFF);
    EXPECT_EQ(grid_.GetRowColor(2), -1);
    // Seven units for each character of column width: 6 gives 42 and 10 gives 70.
    EXPECT_EQ(grid_.GetColWidths(1), 42);
    EXPECT_EQ(grid_.GetColWidths(2), 70);
    // Right-aligned columns and the number column give 1, the centred one 0. Column 4 lies past
    // the last column, 3, and gives -2.
    for (const auto& [column, code] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, -2}})
        EXPECT_EQ(grid_.GetColAlignment(column), code) << column;
    EXPECT_EQ(grid_.GetTitle(), "Items");
    EXPECT_TRUE(grid_.GetEnabled());
    EXPECT_TRUE(report_->Columns()[1]->HasDecimals());
    EXPECT_FALSE(table_->Active());
}

TEST_F(GridTest, NumbersKeepTheSettingsOfTheRunThatShowedThem)
{
    // The grid makes a number's text when it shows the cell: the text is still the one of
    // the settings the grid was built under.
    const TFormatSettings saved = FormatSettings();
    TFormatSettings comma = TFormatSettings::Invariant();
    comma.DecimalSeparator = ",";
    SetFormatSettings(comma);
    report_->BuildGrid(grid_);
    // Switched back before the cells are read: text made from the settings now in force would show
    // 12.50 instead of 12,50.
    SetFormatSettings(TFormatSettings::Invariant());
    EXPECT_EQ(
        Cells(), (Rows{{"", "Code", "Amount"}, {"1", "7", "12,50"}, {"2", "8", "12"}, {"TOTAL GENERAL", "", "24,50"}}));
    SetFormatSettings(saved);
}

TEST_F(GridTest, GroupsGetTheirRowsAndTheirTotalsHideNoNumber)
{
    TTable* sales = MakeTable("Sales", "Country VARCHAR(5), Amount FLOAT", {"'AR', 1", "'AR', 2", "'ES', 4"});
    sales->Open();
    // Loops over a copy, because detaching a column changes the report's own list.
    for (TQmReportColumn* c : std::vector<TQmReportColumn*>(report_->Columns()))
        c->SetReporte(nullptr);
    report_->SetTabla(sales);
    // The summed column comes first, so group headings and totals share grid column 1 with its
    // numbers and could overwrite them.
    AddColumn(report_, sales->FieldByName("Amount"), 6, alRight, true);
    AddColumn(report_, sales->FieldByName("Country"), 4, alLeft);
    AddGroup(sales->FieldByName("Country"), "Country", true, true);
    report_->BuildGrid(grid_);
    // AR adds 1 and 2, so its group total and the running total are both 3.00. ES has 4.00 of its
    // own and brings the running total to 7.00, which is also the grand total.
    EXPECT_EQ(Cells(),
        (Rows{{"", "Amount", "Country"}, {"1", "Country", ""}, {"2", "", ""}, {"3", "1", "AR"}, {"4", "2", "AR"},
            {"5", "", ""}, {"6", "3.00", ""},  // the group's own total
            {"7", "3.00", ""},                 // the running column total
            {"8", "", ""}, {"9", "Country", ""}, {"10", "", ""}, {"11", "4", "ES"}, {"12", "", ""}, {"13", "4.00", ""},
            {"14", "7.00", ""}, {"15", "", ""}, {"TOTAL GENERAL", "7.00", ""}}));
}

// A null shows as the page prints it, nothing, rather than a date of 1899 or a 0; a query
// report's memo as its one printed line, a table report's as its "(MEMO)".
TEST_F(GridTest, NullsAndMemosShowWhatThePagePrints)
{
    TTable* t = MakeTable("Orders", "Day DATE, Qty INTEGER, Price FLOAT, Body MEMO",
        {"'1999-03-05', 2, 3.5, 'one' || char(13) || char(10) || 'two'", "NULL, NULL, NULL, NULL"});
    t->Open();
    auto* query = new TQmQueryReport(&form_);
    query->SetQuery(t);
    for (TQmBaseReport* report : std::vector<TQmBaseReport*>{query, report_}) {
        AddColumn(report, t->FieldByName("Day"), 10, alLeft);
        AddColumn(report, t->FieldByName("Qty"), 4, alRight);
        AddColumn(report, t->FieldByName("Price"), 6, alRight);
        AddColumn(report, t->FieldByName("Body"), 10, alLeft);
    }
    // The new columns are already in place, so the old ones are picked out by their field's table.
    for (TQmReportColumn* c : std::vector<TQmReportColumn*>(report_->Columns()))
        if (c->DataField() && c->DataField()->DataSet() != t)
            c->SetReporte(nullptr);
    report_->SetTabla(t);
    t->Close();
    query->BuildGrid(grid_);
    EXPECT_EQ(Cells(),
        (Rows{{"", "Day", "Qty", "Price", "Body"}, {"1", "3/5/1999", "2", "3.50", "one/ tw "}, {"2", "", "", "", ""}}));
    report_->BuildGrid(grid_);
    // The same grid is filled again and must show nothing of the query report. Here a null memo is
    // not blank: it reads "(Memo)", differing from a filled one just in case.
    EXPECT_EQ(Cells(),
        (Rows{{"", "Day", "Qty", "Price", "Body"}, {"1", "3/5/1999", "2", "3.50", "(MEMO)"},
            {"2", "", "", "", "(Memo)"}}));
}

// The grid has its columns and their alignments before the table is prepared: a table
// that cannot be prepared leaves the report's columns in view, without rows.
TEST_F(GridTest, ATableThatCannotBePreparedStillGivesTheColumns)
{
    // The filter names a field the table does not have, so preparing it fails.
    report_->SetTablaFiltro("Nope = 1");
    report_->BuildGrid(grid_);
    EXPECT_EQ(form_.Grid->ColCount(), 3);
    for (const auto& [column, code] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}})
        EXPECT_EQ(grid_.GetColAlignment(column), code) << column;
    EXPECT_TRUE(grid_.GetEnabled());
    EXPECT_FALSE(table_->Active());
}

TEST_F(GridTest, ACancelledGridIsStillTotalled)
{
    // Cancel arrives during the first record, which is still finished: its 12.50 is the whole
    // total, and record 2 is left out.
    report_->Columns()[0]->OnGetText = [](std::string&) { PressCancel(); };
    report_->BuildGrid(grid_);
    EXPECT_EQ(Cells(), (Rows{{"", "Code", "Amount"}, {"1", "7", "12.50"}, {"TOTAL GENERAL", "", "12.50"}}));
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(GridTest, TheGridWindowsPreviewButtonLaysThePagesOutThroughTheCallback)
{
    report_->SetPreview(pGrid);
    std::vector<std::string> windows;
    std::size_t pagesInPreview = 0;
    const auto previous = TPrintPreview::SetShowModalHook([&](TPrintPreview&) {
        windows.push_back("preview");
        pagesInPreview = printer_->PageCount();
        return 0;
    });
    TModalScript script;
    // The click runs the preview's hook before it returns, which gives the order grid, preview.
    // The page is laid out at that point, as the grid itself generates none.
    script.On("GridForm", [&](QWidget* w) {
        windows.push_back("grid");
        w->findChild<QPushButton*>(QStringLiteral("BtnPreview"))->click();
    });
    // A second step for the same grid window, still open after its preview; closing it lets
    // Execute return.
    script.On("GridForm", [&](QWidget* w) { TModalScript::Close(w); });
    report_->Execute();
    TPrintPreview::SetShowModalHook(previous);
    EXPECT_EQ(windows, (std::vector<std::string>{"grid", "preview"}));
    EXPECT_EQ(pagesInPreview, 1u);
    EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
