// The columnar report's grid (groups with their colours and sums, the yellow total row),
// its sheet read back from the written file, and Execute.
#include "columnar/ColumnarFixture.h"

#include "platform/automation/AutomationServers.h"
#include "platform/automation/ExcelApplication.h"
#include "platform/data/TField.h"
#include "platform/ui/TScriptedAnswerer.h"
#include "preview/QmPrintG.h"
#include "preview/TGridForm.h"
#include "printers/TQmPrinters.h"
#include "support/ModalScript.h"
#include "support/SpreadsheetFolder.h"
#include "support/XlsxReader.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds a query and a bare grid to the shared report fixture, so that BuildGrid can be called
// directly and its cells compared, without a preview window or Execute.
class ColumnarGrid : public ColumnarFixture {
protected:
    void SetUp() override
    {
        ColumnarFixture::SetUp();
        // Customer 1 has two rows, so its total, 12.50, differs from both details. Customer 3 has
        // a null name to show how nulls are displayed. The rows are already in CustNo order, which
        // grouping relies on.
        sales_ = MakeQuery("Sales", "CustNo INTEGER, Name VARCHAR(10), Amount CURRENCY",
            {"1, 'Ann', 10", "1, 'Ann', 2.5", "2, 'Bob', 4", "3, NULL, 1"});
        report_->SetDataset(sales_);
        report_->SetTitle("Sales");
    }

    // Returns the whole grid row by row, with the heading row and the row-number column included,
    // so that a surplus or missing row also fails a comparison. GetCells takes the column first,
    // then the row.
    Rows Cells() const
    {
        Rows rows;
        for (int r = 0; r < grid_.GetRowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < grid_.GetColCount(); ++c)
                row.push_back(grid_.GetCells(c, r));
            rows.push_back(row);
        }
        return rows;
    }

    // The field name doubles as the group's name. The title is what appears in the grid when a
    // later group starts.
    static TQmColumnarReportGroup Group(const std::string& field, const std::string& title, bool sum, TColor color)
    {
        TQmColumnarReportGroup g;
        g.Name = field;
        g.Title = title;
        g.FieldName = field;
        g.Sum = sum;
        g.Color = color;
        return g;
    }

    TQuery* sales_ = nullptr;
    // The form is declared before the grid that is constructed with a pointer to it. Members are
    // built in this order and destroyed in reverse, so the form outlives its grid.
    TGridForm form_grid_{nullptr};
    TQmPrintGrid grid_{&form_grid_};
};

}  // namespace

// When the key changes, the old group's totals row comes first, then the title of the group and an
// empty row. The first group gets no title row, and after the last one the grand total follows at
// once.
TEST_F(ColumnarGrid, GroupRowsInTheirColourAndTheYellowTotalRow)
{
    report_->SetColumns({Column("Name", "Name", 10), Column("Amount", "Amount", 10, 1, true)});
    report_->SetGroups({Group("CustNo", "Customer", true, clAqua)});
    report_->BuildGrid(grid_);
    EXPECT_EQ(Cells(),
        (Rows{
            {"", "Name", "Amount"},
            {"1", "Ann", "10.00"},
            {"2", "Ann", "2.50"},
            {"3", "Group totals", "12.50"},
            {"4", "Customer", ""},
            {"5", "", ""},
            {"6", "Bob", "4.00"},
            {"7", "Group totals", "4.00"},
            {"8", "Customer", ""},
            {"9", "", ""},
            {"10", "", "1.00"},  // a null name is an empty cell
            {"11", "Group totals", "1.00"},
            {"12", "TOTAL GENERAL", "17.50"},
        }));
    // Rows 3, 7 and 11 are the totals rows of customers 1, 2 and 3.
    for (int row : {3, 7, 11})
        EXPECT_EQ(grid_.GetRowColor(row), clAqua) << row;
    // TColor keeps red in the lowest byte, so 0x0000FFFF is full red and green, which is yellow. A
    // row with no colour of its own reports -1.
    EXPECT_EQ(grid_.GetRowColor(12), 0x0000FFFF);
    EXPECT_EQ(grid_.GetRowColor(2), -1);
    EXPECT_EQ(grid_.GetColWidths(1), 70);
    // Column 0 holds the row numbers and is aligned like the Amount column, whose Align is 1. Name
    // keeps -1.
    EXPECT_EQ(grid_.GetColAlignment(0), 1);
    EXPECT_EQ(grid_.GetColAlignment(1), -1);
    EXPECT_EQ(grid_.GetColAlignment(2), 1);
    EXPECT_EQ(grid_.GetTitle(), "Sales");
    EXPECT_TRUE(grid_.GetEnabled());
    // One entry per column, holding the last group's sums: customer 3 has 1 in Amount and nothing
    // to add in Name. That it is 1 and not 17.5 shows the sums start again with each group.
    EXPECT_THAT(report_->Groups()[0].Sums, ElementsAre(0.0, 1.0));
    // The build opens the query for its own use and must leave it closed.
    EXPECT_FALSE(sales_->Active());
}

// Labels go into the first data column. When that column is summed, label and number would compete
// for one cell, so the label takes a row of its own and the number goes below it, both in the
// group's colour.
TEST_F(ColumnarGrid, LabelsNeverHideANumber)
{
    report_->SetColumns({Column("Amount", "Amount", 10, 1, true), Column("Name", "Name", 10)});
    report_->SetGroups({Group("CustNo", "Customer", true, clFuchsia)});
    report_->BuildGrid(grid_);
    const Rows rows = Cells();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[3], (std::vector<std::string>{"3", "Group totals", ""}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"4", "12.50", ""}));
    EXPECT_EQ(grid_.GetRowColor(3), clFuchsia);
    EXPECT_EQ(grid_.GetRowColor(4), clFuchsia);
    // The heading is row 0, so a row's number equals its index. With 17 rows in all, the label
    // stands in row 15 and the total, 12.50 + 4 + 1 = 17.50, in row 16.
    EXPECT_EQ(rows[rows.size() - 2], (std::vector<std::string>{std::to_string(rows.size() - 2), "TOTAL GENERAL", ""}));
    EXPECT_EQ(rows.back(), (std::vector<std::string>{std::to_string(rows.size() - 1), "17.50", ""}));
    EXPECT_EQ(grid_.GetRowColor(static_cast<int>(rows.size()) - 1), 0x0000FFFF);
}

// Groups are listed from the outermost inwards. They close from the inside out and their titles
// open from the outside in.
TEST_F(ColumnarGrid, NestedGroupsAndAGroupWithoutSum)
{
    sales_->Close();
    report_->SetDataset(MakeQuery("Nested", "Country VARCHAR(3), City VARCHAR(3), Amount FLOAT",
        {"'AR', 'BA', 1", "'AR', 'CO', 2", "'ES', 'MA', 4"}));
    report_->SetColumns({Column("City", "City", 4), Column("Amount", "Amount", 6, 1, true)});
    report_->SetGroups({Group("Country", "Country", true, clAqua), Group("City", "City", false, clLime)});
    report_->BuildGrid(grid_);
    // From BA to CO only the city changes, so one empty row closes it and its title follows. From
    // AR to ES both change: row 6 closes the city, row 7 gives the country's 1 + 2 = 3.00, then
    // both titles appear. Group sums have two decimals, while the grand total follows the float
    // field and shows 7.
    EXPECT_EQ(Cells(),
        (Rows{
            {"", "City", "Amount"},
            {"1", "BA", "1"},
            {"2", "", ""},  // the city group closes without a totals row
            {"3", "City", ""},
            {"4", "", ""},
            {"5", "CO", "2"},
            {"6", "", ""},
            {"7", "Group totals", "3.00"},
            {"8", "Country", ""},
            {"9", "", ""},
            {"10", "City", ""},
            {"11", "", ""},
            {"12", "MA", "4"},
            {"13", "", ""},
            {"14", "Group totals", "4.00"},
            {"15", "TOTAL GENERAL", "7"},
        }));
    // Row 2 closes the city group, which has no sum. Its clLime is therefore not applied, and the
    // row stays uncoloured.
    EXPECT_EQ(grid_.GetRowColor(2), -1);
    EXPECT_EQ(grid_.GetRowColor(7), clAqua);
}

// Two nulls in succession are the same key and add up to 3.00. The null after 'A' starts a new
// group with 4.00, because a group is a run of equal keys and not a gathering of all rows with
// that key.
TEST_F(ColumnarGrid, NullKeysAreOneGroup)
{
    sales_->Close();
    report_->SetDataset(MakeQuery("Keys", "K VARCHAR(3), Amount INTEGER", {"NULL, 1", "NULL, 2", "'A', 3", "NULL, 4"}));
    report_->SetColumns({Column("Amount", "Amount", 6, 1, true)});
    report_->SetGroups({Group("K", "Key", true, clAqua)});
    report_->BuildGrid(grid_);
    EXPECT_EQ(Cells(),
        (Rows{{"", "Amount"}, {"1", "1"}, {"2", "2"}, {"3", "Group totals"}, {"4", "3.00"}, {"5", "Key"}, {"6", ""},
            {"7", "3"}, {"8", "Group totals"}, {"9", "3.00"}, {"10", "Key"}, {"11", ""}, {"12", "4"},
            {"13", "Group totals"}, {"14", "4.00"}, {"15", "TOTAL GENERAL"}, {"16", "10"}}));
}

// Cancelling stops the reading of further rows but not the closing steps, so the grid still ends
// in consistent totals for what it contains.
TEST_F(ColumnarGrid, CancelledGridStillGetsItsGroupAndTotalRows)
{
    report_->SetColumns({Column("Name", "Name", 10), Column("Amount", "Amount", 10, 1, true)});
    report_->SetGroups({Group("CustNo", "Customer", true, clAqua)});
    // Cancels while the Amount cell of the first row is being filled. That row is still completed
    // and counted, and the second row of Ann is never reached, hence 10.00 in both totals.
    report_->OnGetText = [this](const std::string& title, std::string&) {
        if (title == "Amount")
            report_->BtnCancelarClick(nullptr);
    };
    report_->BuildGrid(grid_);
    EXPECT_EQ(Cells(),
        (Rows{{"", "Name", "Amount"}, {"1", "Ann", "10.00"}, {"2", "Group totals", "10.00"},
            {"3", "TOTAL GENERAL", "10.00"}}));
}

// With no dataset the handlers supply the cells and decide when the report ends. There is no key
// to compare, so the rows form one group that closes at the end.
TEST_F(ColumnarGrid, WithoutADatasetNoKeyChangesAndTheGroupsShowZeros)
{
    report_->SetDataset(nullptr);
    report_->SetColumns({Column("Row", "", 5), Column("Amount", "", 6, 1, true)});
    report_->SetGroups({Group("CustNo", "Customer", true, clAqua)});
    int rows = 0;
    report_->OnGetText = [&](const std::string& title, std::string& text) {
        text = title == "Row" ? std::to_string(++rows) : "5";
    };
    // The event is asked between rows, and true ends the report. Without it nothing here would
    // stop the rows, as there is no dataset to run out.
    report_->OnEndReportQuery = [&](bool& end) { end = rows == 2; };
    report_->BuildGrid(grid_);
    // Each Amount cell shows 5, but the totals are zero: sums are taken from field values, not
    // from the text a handler puts in the cell.
    EXPECT_EQ(Cells(),
        (Rows{{"", "Row", "Amount"}, {"1", "1", "5"}, {"2", "2", "5"}, {"3", "Group totals", "0.00"},
            {"4", "TOTAL GENERAL", "0.00"}}));
}

// The group's field does not exist in the query. BuildGrid does not let an exception out, and it
// still has to undo its preparations: the grid is enabled again, the query closed and its controls
// released.
TEST_F(ColumnarGrid, AMissingGroupKeyKeepsWhatWasBuilt)
{
    report_->SetColumns({Column("Name", "Name", 10)});
    report_->SetGroups({Group("Nope", "Nope", true, clAqua)});
    report_->BuildGrid(grid_);
    EXPECT_EQ(Cells(), (Rows{{"", "Name"}}));
    EXPECT_TRUE(grid_.GetEnabled());
    EXPECT_FALSE(sales_->Active());
    EXPECT_FALSE(sales_->ControlsDisabled());
}

namespace {

// Exports to real files and reads them back, so the tests check what ended up in the sheet and not
// the calls made to produce it.
class ColumnarSheet : public ColumnarFixture {
protected:
    // Uses EXPECT because ASSERT needs a function returning void. The check for an empty list must
    // therefore follow, since back() on it would be undefined; the caller then gets an empty sheet
    // and fails on its own comparisons.
    TXlsxSheet Sheet()
    {
        EXPECT_EQ(sheets_.Written().size(), 1u);
        if (sheets_.Written().empty())
            return {};
        std::vector<TXlsxSheet> book = ReadXlsx(sheets_.Written().back());
        return book.empty() ? TXlsxSheet{} : book.front();
    }
    SpreadsheetFolder sheets_;
};

}  // namespace

// Rows and columns count from 1. Row 1 is the page header, 2 the title, 4 the headings, 6 and 7
// the data, and 10 the total; rows 3, 5, 8 and 9 are spacing.
TEST_F(ColumnarSheet, LaysTheSheetOut)
{
    // Share holds whole numbers in a float field, and Qty mixes 12.5 with 3, so the two float
    // columns must end up with different formats. The nulls in the second row fall in a text and a
    // date column.
    report_->SetDataset(MakeQuery("Sales",
        "Code VARCHAR(4), Name VARCHAR(10), Amount CURRENCY, Share FLOAT, "
        "Qty FLOAT, Day DATE",
        {"'A1', 'Ann', 10, 12, 12.5, '2026-03-04'", "'B2', NULL, 2.5, 1, 3, NULL"}));
    report_->SetTitle("Sales");
    report_->SetColumns({Column("Code", "Code", 4), Column("Name", "Name", 10), Column("Amount", "Amount", 10, 1, true),
        Column("Share", "Share", 6), Column("Qty", "Qty", 6), Column("Day", "Day", 10)});
    report_->ExportToExcel();
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(sheet.At(1, 1).Type, "s");
    EXPECT_EQ(sheet.At(1, 1).Value.size(), 16u);  // the date and time
    EXPECT_EQ(sheet.At(1, 3).Value, "Quorvane Ltd.");
    EXPECT_EQ(sheet.At(2, 1).Value, "Sales");
    // This alignment centres the title across the neighbouring empty cells without merging them.
    EXPECT_EQ(sheet.At(2, 1).Align, "centerContinuous");
    EXPECT_EQ(sheet.At(3, 1).Type, "");
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(sheet.At(4, k).Align, "center") << k;
    EXPECT_EQ(sheet.At(4, 3).Value, "Amount");
    EXPECT_EQ(sheet.At(5, 1).Value, "");
    EXPECT_EQ(sheet.At(6, 1).Value, "A1");
    // Amounts are stored as numbers, without the formatting that the grid puts into its text, so
    // the sheet can go on calculating with them.
    EXPECT_EQ(sheet.At(6, 3).Type, "n");
    EXPECT_EQ(sheet.At(6, 3).Value, "10");
    EXPECT_EQ(sheet.At(6, 4).Value, "12");
    EXPECT_EQ(sheet.At(6, 5).Value, "12.5");
    EXPECT_EQ(sheet.At(6, 6).Type, "d");
    // A null stays an empty cell.
    EXPECT_EQ(sheet.At(7, 2).Value, "");
    EXPECT_EQ(sheet.At(7, 6).Value, "");
    EXPECT_EQ(sheet.At(7, 3).Value, "2.5");
    EXPECT_EQ(sheet.At(8, 1).Value, "");
    EXPECT_EQ(sheet.At(9, 3).Value, "");
    EXPECT_EQ(sheet.At(10, 1).Value, "TOTAL GENERAL");
    EXPECT_EQ(sheet.At(10, 3).Value, "12.5");
    // The money column gets the money format, the fractional float column decimals, the
    // whole float column none.
    EXPECT_EQ(sheet.At(10, 3).Format, sheet.At(6, 3).Format);
    EXPECT_NE(sheet.At(6, 3).Format, "General");
    // The 3 in row 7 has the same format as the 12.5 above it: the format belongs to the column,
    // and one fractional value is enough to give it decimals.
    EXPECT_EQ(sheet.At(6, 5).Format, sheet.At(7, 5).Format);
    EXPECT_NE(sheet.At(6, 5).Format, "General");
    // The export leaves its findings in the columns: whether a fraction was seen, and the total,
    // 10 + 2.5.
    EXPECT_TRUE(report_->Columns()[4].HasDecimals);
    EXPECT_FALSE(report_->Columns()[3].HasDecimals);
    EXPECT_EQ(report_->Columns()[2].Total, 12.5);
}

// A missing spreadsheet application ends the export quietly: no message, no file, and the dataset
// is closed again.
TEST_F(ColumnarSheet, WithoutTheApplicationNothingIsWrittenNorSaid)
{
    // Records any question or message that would otherwise go to the operator, which is how the
    // silence is proved.
    auto answerer = std::make_shared<TScriptedAnswerer>();
    const TScopedAnswerer scoped(answerer);
    report_->SetDataset(MakeQuery("Sales", "Code VARCHAR(4)", {"'A1'"}));
    report_->SetColumns({Column("Code", "Code", 4)});
    // Registering a null server under this name makes the application unavailable. The registry is
    // shared by the whole process, so the real server is put back before the checks for the sake
    // of later tests.
    RegisterAutomationServer("Excel.Application", nullptr);
    report_->ExportToExcel();
    RegisterAutomationServer("Excel.Application", ExcelApplicationServer());
    EXPECT_THAT(answerer->Requests(), IsEmpty());
    EXPECT_THAT(sheets_.Written(), IsEmpty());
    EXPECT_FALSE(report_->Dataset()->Active());
}

// A sheet is still written, as Sheet() expects one file, but neither the heading row nor the first
// data row has text in its first cell.
TEST_F(ColumnarSheet, WithoutADatasetTheSheetIsEmpty)
{
    report_->SetColumns({Column("Code", "", 4)});
    report_->ExportToExcel();
    const TXlsxSheet sheet = Sheet();
    EXPECT_EQ(sheet.At(4, 1).Value, "");
    EXPECT_EQ(sheet.At(6, 1).Value, "");
}

namespace {

// Adds nothing to the grid fixture. The separate type just gives the Execute tests a suite name of
// their own.
class ColumnarExecute : public ColumnarGrid {};

}  // namespace

// Execute lends the printer its title, page size and callbacks for the duration of the run. The
// test looks at the printer during the preview and again afterwards to see which of them are taken
// back.
TEST_F(ColumnarExecute, GridPreviewGeneratesNoPagesAndDefaultModeComesFromTheList)
{
    auto* list = new TQmPrinters(&form_);
    // The list's one printer is in pmWindows while the printer component is set to pmFast below.
    // The report's print mode is still rmDefault, so the list's mode has to win.
    list->AddPrinter(std::make_unique<TQmPrn>(TQmPrn{"Laser", "", "", "LPT1", 0, 0, pmWindows}));
    printer_->SetPrinters(list);
    printer_->SetMode(pmFast);
    printer_->SetTitle("Own title");
    report_->SetColumns({Column("Name", "Name", 10), Column("Amount", "Amount", 10, 1, true)});
    report_->SetPreview(pGrid);
    report_->SetPageSize(pzA4);
    report_->SetPageLength(70);
    const TPageSize pageSize = printer_->PageSize();
    std::vector<std::string> cells;
    // Execute blocks while the preview window is open, so whatever must be checked during it runs
    // in this handler. The handler also has to close the window, or Execute would not return.
    TModalScript script;
    script.On(QStringLiteral("GridForm"), [&](QWidget* window) {
        // No page exists yet although the callback that generates them is set: a grid preview does
        // not need pages, so they are left until asked for.
        EXPECT_EQ(printer_->PageCount(), 0u);
        EXPECT_EQ(printer_->Mode(), pmWindows);
        EXPECT_EQ(printer_->Title(), "Sales");
        EXPECT_EQ(printer_->PageSize(), pzA4);
        EXPECT_TRUE(printer_->GenerateProc());
        TModalScript::Close(window);
    });
    report_->Execute();
    // Without this check the test would pass even if the preview never opened, because the
    // expectations in the handler would not have run.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(printer_->Mode(), pmWindows) << "the list's mode stays";
    EXPECT_EQ(printer_->Title(), "Own title");
    EXPECT_EQ(printer_->PageSize(), pageSize);
    // The callbacks lead back into the report, so the printer must not keep them after the run.
    EXPECT_FALSE(printer_->GenerateProc());
    EXPECT_FALSE(printer_->BuildGridProc());
    EXPECT_FALSE(printer_->ExportProc());
}

// The missing link is reported in a single message and Execute returns. No preview is scripted
// here, so none may open.
TEST_F(ColumnarExecute, WithoutPrinterTheOperatorIsTold)
{
    auto answerer = std::make_shared<TScriptedAnswerer>();
    TScopedAnswerer scope(answerer);
    report_->SetPrinter(nullptr);
    report_->SetColumns({Column("Name", "Name", 10)});
    report_->Execute();
    ASSERT_EQ(answerer->Requests().size(), 1u);
    EXPECT_EQ(answerer->Requests()[0].Request.Text, "You must link the report with a TQmPrinter.");
}

namespace {

// The progress window showing now: its caption, and whether it has the bar.
std::pair<std::string, bool> Progress()
{
    // Qt also lists hidden top-level windows, so visibility is checked to leave out a progress
    // window that is no longer shown. The bar is looked up as a child by its object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ProgressForm") && w->isVisible())
            return {w->windowTitle().toStdString(), w->findChild<QWidget*>(QStringLiteral("ProgressBar")) != nullptr};
    // An empty caption stands for no window. If a cell were filled without one showing, this pair
    // would turn up in the list and fail the comparison.
    return {"", false};
}

}  // namespace

// OnGetText is called while cells are being filled, which makes it a convenient point from which
// to look at the progress window in mid-run.
TEST_F(ColumnarGrid, GridShowsTheBarAndTheSheetDoesNot)
{
    // This fixture has no spreadsheet folder of its own, so the test brings one for the file that
    // the export writes.
    SpreadsheetFolder sheets;
    report_->SetColumns({Column("Name", "Name", 10)});
    std::vector<std::pair<std::string, bool>> seen;
    // Records a state only when it differs from the previous one, so the calls for the four rows
    // collapse into one entry per window and the list shows the order: the grid first, then the
    // export.
    report_->OnGetText = [&](const std::string&, std::string&) {
        if (seen.empty() || seen.back() != Progress())
            seen.push_back(Progress());
    };
    report_->BuildGrid(grid_);
    report_->ExportToExcel();
    EXPECT_THAT(seen,
        ElementsAre(std::pair<std::string, bool>{"Constructing grid...", true},
            std::pair<std::string, bool>{"Exporting", false}));
}
