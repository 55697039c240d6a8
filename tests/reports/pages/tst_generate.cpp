// The table report's pages over real SQLite tables: the layout, page breaks, groups,
// totals, and what failures and Cancel leave behind.
#include "reports/ReportFixture.h"

#include "platform/text/FormatDateTime.h"
#include "support/SalesDatabase.h"

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

std::vector<std::string> ItemRows(int count)
{
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(std::to_string(i) + ", 'Item " + std::to_string(i) + "', " + std::to_string(i) + ".5");
    return rows;
}

class GenerateTest : public ReportFixture {
protected:
    // The three columns of the layout example: code, name, summed amount.
    void ItemsReport(int records)
    {
        table_ = MakeTable("Items", "Code INTEGER, Name VARCHAR(20), Amount FLOAT", ItemRows(records));
        table_->Open();
        report_->SetTabla(table_);
        report_->SetTitulo("Sales");
        code_ = AddColumn(report_, table_->FieldByName("Code"), 6, alRight);
        name_ = AddColumn(report_, table_->FieldByName("Name"), 20, alLeft);
        amount_ = AddColumn(report_, table_->FieldByName("Amount"), 12, alRight, true);
        // The table has to be open for the columns to find their fields, but the run opens it
        // itself. Closing it here lets a test change the rows with ExecSQL before Generate reads
        // them.
        table_->Close();
    }

    // These stay null in a test that does not call ItemsReport; GroupTest fills table_ and amount_
    // on its own.
    TTable* table_ = nullptr;
    TQmReportColumn* code_ = nullptr;
    TQmReportColumn* name_ = nullptr;
    TQmReportColumn* amount_ = nullptr;
};

TEST_F(GenerateTest, LaysOutThePageHeaderRecordsAndGrandTotal)
{
    ItemsReport(1);
    db_->ExecSQL("UPDATE Items SET Code = 7, Name = 'Widget', Amount = 1234.5");
    // The minute can change during the run, so the printed time may match the clock either before
    // or after it.
    const TDateTime before = Now();
    report_->Generate();

    // Each column starts one blank after the previous one ends: 1, then 1 + 6 + 1 = 8, then 8 + 20
    // + 1 = 29.
    EXPECT_EQ(code_->Position(), 1);
    EXPECT_EQ(name_->Position(), 8);
    EXPECT_EQ(amount_->Position(), 29);
    // 62 is the last line a record may use; the footer line, 66, lies below it.
    EXPECT_EQ(report_->Lineas(), 62);
    ASSERT_EQ(printer_->PageCount(), 1u);
    EXPECT_THAT(Items(0, 1), ElementsAre(Pair(1, "Quorvane Ltd.")));
    const auto line2 = Items(0, 2);
    ASSERT_EQ(line2.size(), 2u);
    EXPECT_EQ(line2.at(1), "Page 001");
    // The date and time take 16 characters and start at 80 - 16 = 64.
    const std::string date = line2.at(64);
    EXPECT_EQ(CharCount(date), 16u);
    EXPECT_TRUE(
        date == FormatDateTime("mm/dd/yy - hh:mm", before) || date == FormatDateTime("mm/dd/yy - hh:mm", Now()));
    // Centred between the margins: (80 - 1 - 5) div 2 = 37.
    EXPECT_THAT(Items(0, 3), ElementsAre(Pair(37, "Sales")));
    EXPECT_THAT(Items(0, 5), ElementsAre(Pair(1, "Code"), Pair(8, "Name"), Pair(29, "Amount")));
    EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "     7"), Pair(8, "Widget"), Pair(29, "      1234.5")));
    EXPECT_TRUE(Items(0, 8).empty() && Items(0, 9).empty());
    // The total stands three lines below the last record. It gets thousands separators and two
    // decimals, while the record above prints 1234.5 as the field shows it.
    EXPECT_THAT(Items(0, 10), ElementsAre(Pair(1, "TOTAL GENERAL"), Pair(29, "    1,234.50")));
    EXPECT_EQ(printer_->Page(0).LastLine, 10);
}

// The footer's default line 66 lies below a page of 62 lines and would be cut off where
// the page ends (Fast mode): it is written on the last line, and the records stop one line
// above it.
TEST_F(GenerateTest, BreaksThePageAfterTheLastUsableLineWithTheFooter)
{
    ItemsReport(57);
    report_->SetPieDePagina("End");  // on line 66 of a page of 62 lines
    report_->Generate();

    ASSERT_EQ(printer_->PageCount(), 2u);
    const std::vector<std::string> page1 = Lines(0);
    EXPECT_EQ(page1[6].substr(0, 6), "     1");
    EXPECT_EQ(page1[60].substr(0, 6), "    55");
    EXPECT_THAT(Items(0, 62), ElementsAre(Pair(38, "End")));
    EXPECT_TRUE(Items(0, 66).empty());
    EXPECT_EQ(printer_->Page(0).LastLine, 62);
    EXPECT_THAT(Items(1, 2).at(1), "Page 002");
    EXPECT_THAT(Items(1, 5), ElementsAre(Pair(1, "Code"), Pair(8, "Name"), Pair(29, "Amount")));
    EXPECT_EQ(Items(1, 7).at(1), "    56");
    EXPECT_EQ(Items(1, 8).at(1), "    57");
    EXPECT_EQ(Items(1, 11).at(1), "TOTAL GENERAL");
    EXPECT_EQ(Items(1, 11).at(29), "    1,681.50");  // 1.5 + 2.5 + ... + 57.5
    EXPECT_THAT(Items(1, 62), ElementsAre(Pair(38, "End")));
}

TEST_F(GenerateTest, CutsLongTextsAndNumbersToTheirWidth)
{
    ItemsReport(1);
    db_->ExecSQL("UPDATE Items SET Code = 12345678, Name = 'A name much longer than twenty'");
    report_->Generate();
    // Both kinds of value lose their right end: a code of eight digits in a width of 6 prints its
    // first six, and the name keeps 20 characters.
    EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "123456"), Pair(8, "A name much longer t"), Pair(29, "         1.5")));
}

TEST_F(GenerateTest, WritesPageNumbersPastNineHundredNinetyNineWithFourDigits)
{
    ItemsReport(1999);
    // With no sum only the records fill the pages: 1999 at two a page make 999 full pages and one
    // with a single record.
    amount_->SetSumaColumna(false);
    printer_->SetLinesPerPage(8);  // two records a page
    report_->SetEscribirFechaHora(false);
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 1000u);
    // Page numbers are padded to three digits, and the fourth digit widens the text instead of
    // being cut.
    EXPECT_EQ(Items(998, 2).at(1), "Page 999");
    EXPECT_EQ(Items(999, 2).at(1), "Page 1000");
}

TEST_F(GenerateTest, AnEmptyTableGivesOnePageWithHeaderAndFooterOnly)
{
    ItemsReport(0);
    report_->SetPieDePagina("End");
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 1u);
    EXPECT_EQ(printer_->Page(0).LastLine, 62);
    for (int line = 6; line < 62; ++line)
        EXPECT_TRUE(Items(0, line).empty()) << line;
}

TEST_F(GenerateTest, ASecondRunWritesTheSamePages)
{
    ItemsReport(60);
    // The printed time could differ between the two runs.
    report_->SetEscribirFechaHora(false);
    report_->Generate();
    // Copies are needed because the next run replaces the printer's pages. The second page holds
    // the grand total, so a sum carried over from the first run would show there.
    const std::vector<std::string> first = Lines(0), firstLast = Lines(1);
    report_->Generate();
    EXPECT_EQ(Lines(0), first);
    EXPECT_EQ(Lines(1), firstLast);
}

TEST_F(GenerateTest, TitlesTooWideForTheMarginsStartAtTheLeftMargin)
{
    ItemsReport(0);
    report_->SetMargenIzquierdo(3);
    report_->SetTitulo(std::string(90, 'T'));
    report_->SetSubTitulo("Año 2024");  // eight characters: (80 - 3 - 8) div 2
    report_->Generate();
    // Centring 90 characters would give a negative column, so the start is held at the left
    // margin, 3.
    EXPECT_EQ(Items(0, 3).begin()->first, 3);
    EXPECT_EQ(Items(0, 4).begin()->first, 34);
}

// Only a text wider than the margins moves to the left margin: one that just fits centres
// at column 0, as the centring rule gives it.
TEST_F(GenerateTest, ATextThatJustFitsCentresAtColumnZero)
{
    ItemsReport(0);
    report_->SetMargenIzquierdo(4);
    report_->SetMargenDerecho(10);
    report_->SetEscribirFechaHora(false);
    struct Case {
        const char* text;
        int column;
    };
    // (10 - 4 - length) div 2, truncated toward zero.
    for (const Case& c : {Case{"Sales", 0}, Case{"Sale", 1}, Case{"Salesm", 0}, Case{"Salesmen", 4}}) {
        SCOPED_TRACE(c.text);
        report_->SetTitulo(c.text);
        report_->SetSubTitulo(c.text);
        report_->SetPieDePagina(c.text);
        report_->Generate();
        EXPECT_EQ(Items(0, 3).begin()->first, c.column);
        EXPECT_EQ(Items(0, 4).begin()->first, c.column);
        // The footer's line 66 lies below the page: it is written on the page's last line.
        ASSERT_FALSE(Items(0, printer_->LinesPerPage()).empty());
        EXPECT_EQ(Items(0, printer_->LinesPerPage()).begin()->first, c.column);
        printer_->EndDoc();
    }
}

// TablaAutoFirst False: the run starts on the table's current record, also when the run's
// order or filter reopened the table; when the filter hides that record, at the first one
// it lets through.
TEST_F(GenerateTest, WithoutAutoFirstTheRunStartsOnTheCurrentRecordWhateverIsImposed)
{
    ItemsReport(4);
    report_->SetTablaAutoFirst(false);
    report_->SetEscribirFechaHora(false);
    for (TQmReportColumn* c : {name_, amount_})
        c->SetReporte(nullptr);
    struct Case {
        const char* name;
        const char* index;
        const char* filter;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"nothing imposed", "", "", {"2", "3", "4"}},
        {"an order", "Name", "", {"2", "3", "4"}},
        {"a filter that keeps the record", "", "Code > 1", {"2", "3", "4"}},
        {"a filter that hides it", "", "Code <> 2", {"1", "3", "4"}},
        {"a filter that hides it and all before", "Name", "Code > 2", {"3", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table_->Open();
        table_->Next();  // Code 2
        report_->SetTablaIndice(c.index);
        report_->SetTablaFiltro(c.filter);
        report_->Generate();
        // The records, from line 7 on.
        const std::vector<std::string> lines = Lines(0);
        std::vector<std::string> codes;
        for (std::size_t l = 6; l < lines.size(); ++l)
            if (!Trim(lines[l]).empty())
                codes.push_back(std::string(Trim(lines[l])));
        EXPECT_EQ(codes, c.codes);
        // Put back on its own record.
        EXPECT_EQ(table_->FieldByName("Code")->AsInteger(), 2);
        printer_->EndDoc();
        table_->Close();
    }
}

TEST_F(GenerateTest, WithoutTableTheHostEndsTheReportAndColumnTextsComeFromOnGetText)
{
    auto* line = AddColumn(report_, nullptr, 8, alRight, true);
    int asked = 0;
    // The question comes before each record: calls 1 to 3 answer no and let a record through, call
    // 4 ends the run. That makes three records and four calls.
    report_->OnEndQuery = [&](bool& end) { end = ++asked > 3; };
    int n = 0;
    line->OnGetText = [&](std::string& text) { text = std::to_string(++n * 10); };
    report_->Generate();
    EXPECT_EQ(asked, 4);
    // Without a title the column titles go to line 4 and the records start on line 6.
    EXPECT_EQ(Items(0, 6).at(1), "      10");
    EXPECT_EQ(Items(0, 8).at(1), "      30");
    // Without a field the aligned text is what adds up; label and total share column 1.
    EXPECT_EQ(Items(0, 11).at(1), "TOTAL GENERAL   60.00");
}

// The sample database's sales view, walked as the sample form's sales-by-country report
// walks it. A view has no row identity of its own; the host's record must still be the
// current one after the run.
TEST_F(GenerateTest, AfterARunOverAViewTheTableIsBackOnTheHostsRecord)
{
    auto* sales = new TDatabase(&form_);
    sales->SetName("SalesDb");
    sales->SetDatabaseName(temp_.File("sales.db"));
    // The file has to be filled before the view is opened on it.
    GenerateSalesDatabase(sales->DatabaseName());
    auto* view = new TTable(&form_);
    view->SetName("SalesTable");
    view->SetDatabase(sales);
    view->SetTableName("Sales");
    view->Open();
    report_->SetTabla(view);
    report_->SetTablaIndice("Country;City;InvoiceDate");
    for (const char* name : {"Country", "City", "InvoiceDate", "Customer"})
        AddColumn(report_, view->FieldByName(name), 14, alLeft);
    AddColumn(report_, view->FieldByName("Amount"), 14, alRight, true);
    AddGroup(view->FieldByName("Country"), "Country", true, false);
    AddGroup(view->FieldByName("City"), "City", true, false);
    struct Case {
        const char* hostOrder;
        const char* runFilter;  // hides the host's record during the run when not empty
        std::int64_t recNo;     // of invoice 3 in the host's order
    };
    // The cases cover the natural order, a run filter that may hide the host's record, and host
    // orders that the run replaces with its own.
    for (const Case& c : {Case{"", "", 3}, Case{"", "Amount > 100", 3}, Case{"Amount", "Country = 'España'", 3},
             Case{"Customer;InvoiceDate", "", 2}}) {
        SCOPED_TRACE(std::string("host order '") + c.hostOrder + "', run filter '" + c.runFilter + "'");
        view->SetIndexFieldNames(c.hostOrder);
        // Puts the host on invoice 3, the record that must be current again after the run.
        while (!view->Eof() && view->FieldByName("InvoiceId")->AsInteger() != 3)
            view->Next();
        // Checks the starting position first, so that a wrong number after the run can only come
        // from the run.
        ASSERT_EQ(view->RecNo(), c.recNo);
        report_->SetTablaFiltro(c.runFilter);
        report_->Generate();
        EXPECT_GT(printer_->PageCount(), 0u);
        EXPECT_EQ(view->IndexFieldNames(), c.hostOrder);
        EXPECT_FALSE(view->Filtered());
        EXPECT_EQ(view->FieldByName("InvoiceId")->AsInteger(), 3);
        // The record number is compared as well as the invoice, because the right record must also
        // be at its place in the host's order.
        EXPECT_EQ(view->RecNo(), c.recNo);
    }
}

// --- Groups --------------------------------------------------------------------------------

class GroupTest : public GenerateTest {
protected:
    // The rows are already in country and city order. That matters because a group closes when its
    // key differs from the previous record's, and no index is set on the report here.
    void SetUp() override
    {
        GenerateTest::SetUp();
        table_ = MakeTable("Sales", "Country VARCHAR(20), City VARCHAR(20), Note VARCHAR(10), Amount FLOAT",
            {"'AR', 'Buenos Aires', 'a', 10", "'AR', 'Cordoba', 'b', 20", "'ES', 'Madrid', 'c', 5"});
        table_->Open();
        report_->SetTabla(table_);
        report_->SetEscribirFechaHora(false);
        report_->SetTitulo("Sales");
        AddColumn(report_, table_->FieldByName("City"), 12, alLeft);
        // A text column: it must not make the totalling groups fail.
        AddColumn(report_, table_->FieldByName("Note"), 4, alLeft);
        amount_ = AddColumn(report_, table_->FieldByName("Amount"), 10, alRight, true);
        // Country is added first and so is the outer group. Both groups print totals, and the page
        // break, which a new group has switched on, is off.
        country_ = AddGroup(table_->FieldByName("Country"), "Country", true, false);
        city_ = AddGroup(table_->FieldByName("City"), "City", true, false);
        table_->Close();
    }
    // The body of every page (from line 6, blank lines left out) as "pN text".
    std::vector<std::string> Body() const
    {
        std::vector<std::string> body;
        for (std::size_t p = 0; p < printer_->PageCount(); ++p) {
            const std::vector<std::string> lines = Lines(p);
            for (std::size_t l = 5; l < lines.size(); ++l)
                if (!Trim(lines[l]).empty())
                    body.push_back("p" + std::to_string(p + 1) + " " + std::string(TrimRight(lines[l])));
        }
        return body;
    }
    TQmReportGroup* country_ = nullptr;
    TQmReportGroup* city_ = nullptr;
};

// A total line: the label at column 1, the amount column's total ending at column 28.
std::string TotalLine(const std::string& label, const std::string& total)
{
    // The amount column starts at 12 + 1 + 4 + 1 + 1 = 19, hence 18 characters for the label and
    // 10 for the total. On a group's total line the label is the group's own total.
    return PadRight(label, 18) + PadLeft(total, 10);
}

TEST_F(GroupTest, KeyChangesCloseAndOpenGroupsWithTheirTotals)
{
    report_->Generate();
    const std::vector<std::string> page = Lines(0);
    // Takes line numbers as printed, from 1, and drops the padding on the right.
    auto at = [&](int line) { return std::string(TrimRight(page[static_cast<std::size_t>(line - 1)])); };
    EXPECT_EQ(at(7), "Country");
    EXPECT_EQ(at(9), "City");
    EXPECT_EQ(at(11), "Buenos Aires a            10");
    // A change of the city alone closes and opens the city group only.
    EXPECT_EQ(at(12), "");
    // The first number is the city's total and the second the running total of the column; they
    // agree only because this is the first city.
    EXPECT_EQ(at(13), TotalLine("10.00", "10.00"));
    EXPECT_EQ(at(15), "City");
    EXPECT_EQ(at(17), "Cordoba      b            20");
    // A change of country after the record on line L = 17: L+2 city total, L+4 country
    // total (the column total runs from the start), L+6 and L+8 the headers, L+10 the record.
    EXPECT_EQ(at(18), "");
    EXPECT_EQ(at(19), TotalLine("20.00", "30.00"));
    EXPECT_EQ(at(21), TotalLine("30.00", "30.00"));
    EXPECT_EQ(at(23), "Country");
    EXPECT_EQ(at(25), "City");
    EXPECT_EQ(at(27), "Madrid       c             5");
    // The groups open at the end are closed before the grand total.
    EXPECT_EQ(at(29), TotalLine("5.00", "35.00"));
    EXPECT_EQ(at(31), TotalLine("5.00", "35.00"));
    EXPECT_EQ(at(35), TotalLine("TOTAL GENERAL", "35.00"));
    EXPECT_EQ(page.size(), 35u);
    // The total of the last country, ES, remains after the run; each new country started again
    // from zero.
    EXPECT_DOUBLE_EQ(country_->Total(), 5);
}

// A key that goes from an empty text to null, or back, changes the group: null is a value
// of its own, never equal to ''.
TEST_F(GroupTest, AKeyTurningNullOrEmptyChangesTheGroup)
{
    TTable* notes = MakeTable("Notes", "Tag VARCHAR(5), Amount FLOAT", {"'', 1", "NULL, 2", "NULL, 4", "'', 8"});
    notes->Open();
    for (TQmReportColumn* c : std::vector<TQmReportColumn*>(report_->Columns()))
        c->SetReporte(nullptr);
    city_->SetReporte(nullptr);
    report_->SetTabla(notes);
    AddColumn(report_, notes->FieldByName("Tag"), 6, alLeft);
    amount_ = AddColumn(report_, notes->FieldByName("Amount"), 10, alRight, true);
    country_->SetCampoClaveDeAgrupacion(notes->FieldByName("Tag"));
    country_->SetTitulo("Tag");
    report_->Generate();
    // The group totals, at the left margin of each total line.
    std::vector<std::string> totals;
    for (const std::string& line : Body())
        if (line.find('.') != std::string::npos && line.find("TOTAL") == std::string::npos)
            totals.push_back(std::string(Trim(line.substr(3, 6))));
    EXPECT_EQ(totals, (std::vector<std::string>{"1.00", "6.00", "8.00"}));
}

TEST_F(GroupTest, SaltaDeHojaBreaksThePageAfterTheGroupTotal)
{
    struct Case {
        const char* name;
        bool citySkips, countrySkips;
        std::vector<std::string> body;
    };
    // The break comes after a group's total, so whatever follows lands on the next page. At the
    // end of the run the city's break still applies, but none follows the last country total: the
    // grand total shares its page in all three cases.
    const Case cases[] = {
        {"on the city group: the country total goes below the next page's header", true, false,
            {"p1 Country", "p1 City", "p1 Buenos Aires a            10", "p1 " + TotalLine("10.00", "10.00"), "p2 City",
                "p2 Cordoba      b            20", "p2 " + TotalLine("20.00", "30.00"),
                "p3 " + TotalLine("30.00", "30.00"), "p3 Country", "p3 City", "p3 Madrid       c             5",
                "p3 " + TotalLine("5.00", "35.00"), "p4 " + TotalLine("5.00", "35.00"),
                "p4 " + TotalLine("TOTAL GENERAL", "35.00")}},
        {"on the country group: the next country starts a page", false, true,
            {"p1 Country", "p1 City", "p1 Buenos Aires a            10", "p1 " + TotalLine("10.00", "10.00"), "p1 City",
                "p1 Cordoba      b            20", "p1 " + TotalLine("20.00", "30.00"),
                "p1 " + TotalLine("30.00", "30.00"), "p2 Country", "p2 City", "p2 Madrid       c             5",
                "p2 " + TotalLine("5.00", "35.00"), "p2 " + TotalLine("5.00", "35.00"),
                "p2 " + TotalLine("TOTAL GENERAL", "35.00")}},
        {"on both: the country total alone, the headers and the record on the next page", true, true,
            {"p1 Country", "p1 City", "p1 Buenos Aires a            10", "p1 " + TotalLine("10.00", "10.00"), "p2 City",
                "p2 Cordoba      b            20", "p2 " + TotalLine("20.00", "30.00"),
                "p3 " + TotalLine("30.00", "30.00"), "p4 Country", "p4 City", "p4 Madrid       c             5",
                "p4 " + TotalLine("5.00", "35.00"), "p5 " + TotalLine("5.00", "35.00"),
                "p5 " + TotalLine("TOTAL GENERAL", "35.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same report runs for every case, so both flags are set each time and nothing is left
        // from the case before.
        city_->SetSaltaDeHoja(c.citySkips);
        country_->SetSaltaDeHoja(c.countrySkips);
        report_->Generate();
        EXPECT_EQ(Body(), c.body);
    }
}

TEST_F(GroupTest, AGroupWithoutKeyFieldFailsTheRunAndLeavesNoPage)
{
    table_->Open();
    table_->SetIndexFieldNames("City");
    // The filter text is set but filtering stays off, so the run has two separate things to
    // restore.
    table_->SetFilter("Amount > 6");
    table_->Next();  // Cordoba
    // Order and filter both differ from the host's, so a missing restore would be visible.
    report_->SetTablaIndice("Country;City");
    report_->SetTablaFiltro("Amount < 100");
    city_->SetCampoClaveDeAgrupacion(nullptr);
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the message, which EXPECT_THROW cannot do, and throws
                // again so that the outer macro still sees the type.
                report_->Generate();
            } catch (const EPrinterError& e) {
                EXPECT_STREQ(e.what(), "The printing couldn't be generated.");
                throw;
            }
        },
        EPrinterError);
    EXPECT_EQ(printer_->PageCount(), 0u);
    EXPECT_TRUE(table_->Active());
    EXPECT_EQ(table_->IndexFieldNames(), "City");
    EXPECT_EQ(table_->Filter(), "Amount > 6");
    EXPECT_FALSE(table_->Filtered());
    EXPECT_EQ(table_->FieldByName("City")->AsString(), "Cordoba");
    EXPECT_FALSE(table_->ControlsDisabled());
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(GroupTest, FilterAndIndexAreImposedForTheRunAndPutBack)
{
    table_->Open();
    table_->SetIndexFieldNames("Amount");
    // By amount the order is Madrid 5, Buenos Aires 10, Cordoba 20, so one step leads to Buenos
    // Aires.
    table_->Next();  // Buenos Aires, 10
    report_->SetTablaIndice("City");
    // The doubled quote stands for one quote inside the text. No city matches it, so the filter
    // leaves the two AR rows.
    report_->SetTablaFiltro("Country = 'AR' or City = 'x''y'");
    report_->Generate();
    const std::vector<std::string> body = Body();
    EXPECT_EQ(std::count_if(
                  body.begin(), body.end(), [](const std::string& l) { return l.find("Madrid") != std::string::npos; }),
        0);
    // 10 + 20: Madrid's 5 is missing from the sum as well as from the lines.
    EXPECT_EQ(std::string(TrimRight(Lines(0).back())), TotalLine("TOTAL GENERAL", "30.00"));
    EXPECT_EQ(table_->IndexFieldNames(), "Amount");
    EXPECT_EQ(table_->Filter(), "");
    EXPECT_FALSE(table_->Filtered());
    EXPECT_EQ(table_->FieldByName("City")->AsString(), "Buenos Aires");
    // A closed table is closed again.
    table_->Close();
    report_->Generate();
    EXPECT_FALSE(table_->Active());
}

TEST_F(GroupTest, CancelStopsBeforeTheNextRecordWithoutGrandTotal)
{
    int records = 0;
    report_->Columns()[0]->OnGetText = [&](std::string&) {
        // The callback runs once per record, so this presses Cancel while Cordoba, the second
        // record, is being written.
        if (++records == 2) {
            EXPECT_EQ(ProgressWindow()->windowTitle().toStdString(), "Generating...");
            PressCancel();
        }
    };
    report_->SetPieDePagina("End");
    // Cancel is not treated as a failure: nothing is thrown and the pages written so far remain.
    EXPECT_NO_THROW(report_->Generate());
    EXPECT_EQ(records, 2);
    EXPECT_TRUE(report_->Cancelled());
    const std::vector<std::string> body = Body();
    // Stops the test here on a short body, since size() - 2 would wrap around below.
    ASSERT_GE(body.size(), 2u);
    // The record in progress is finished, and the footer follows directly: neither the open groups
    // nor the report print a total.
    EXPECT_EQ(body[body.size() - 2], "p1 Cordoba      b            20");
    EXPECT_EQ(body.back(), "p1" + std::string(38, ' ') + "End");
    EXPECT_FALSE(table_->Active());
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(GroupTest, TheProgressWindowShowsThePageBeingGenerated)
{
    std::string status;
    QSize size;
    Qt::WindowFlags flags;
    // The window is gone once Generate returns, so its state is copied out while a record is being
    // written.
    report_->Columns()[0]->OnGetText = [&](std::string&) {
        QWidget* window = ProgressWindow();
        // A failure here leaves only this callback; the run goes on and the checks below then fail
        // on the empty values.
        ASSERT_NE(window, nullptr);
        status = window->findChild<QWidget*>(QStringLiteral("PanelStatus"))->property("text").toString().toStdString();
        size = window->size();
        flags = window->windowFlags();
    };
    report_->Generate();
    EXPECT_EQ(status, "Generating page 1");
    EXPECT_EQ(size, QSize(160, 100));
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
}

}  // namespace
