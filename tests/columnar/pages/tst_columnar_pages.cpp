// The columnar report's pages: the header, the record lines, the footer counted from the
// bottom, the page breaks, the cell and total texts and the grand total.
#include "columnar/ColumnarFixture.h"

#include "platform/core/Exceptions.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QProgressBar>
#include <QWidget>

#include <string>
#include <vector>

using testing::ElementsAre;
using testing::Pair;

namespace {

// The worked example's rows: codes C001..., names, amounts 1234.5 for the first and then
// whole numbers.
std::vector<std::string> SalesRows(int count)
{
    // Each string is the value list of one row, with its texts already quoted. Row 1 ends in
    // 1234.5 and row 7 in 7; a count of 0 gives no rows, which is how the empty dataset is made.
    std::vector<std::string> rows;
    for (int k = 1; k <= count; ++k) {
        char code[16];
        std::snprintf(code, sizeof code, "C%03d", k);
        rows.push_back(std::string("'") + code + "', 'Customer " + std::to_string(k) + "', "
            + (k == 1 ? "1234.5" : std::to_string(k)));
    }
    return rows;
}

class ColumnarPages : public ColumnarFixture {
protected:
    // The example report: Code, Name and a summed Amount over `count` sales.
    void MakeExample(int count, const std::string& table = "Sales")
    {
        report_->SetDataset(MakeQuery(table, "Code VARCHAR(6), Name VARCHAR(20), Amount CURRENCY", SalesRows(count)));
        report_->SetTitle("Sales");
        report_->SetFootPage("Confidential");
        report_->SetColumns(
            {Column("Code", "Code", 6), Column("Name", "Name", 20), Column("Amount", "Amount", 10, 1, true)});
    }
    // The amounts' total as the example's data make it.
    static double Total(int count) { return 1234.5 + (count * (count + 1)) / 2.0 - 1; }
};

}  // namespace

TEST_F(ColumnarPages, WorkedExampleLineByLine)
{
    MakeExample(60);
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 2u);

    EXPECT_THAT(Items(0, 1), ElementsAre(Pair(1, "Quorvane Ltd.")));
    const auto line2 = Items(0, 2);
    ASSERT_EQ(line2.size(), 2u);
    EXPECT_EQ(line2.at(1), "Page 001");
    // Only the length of the date is checked. Its 16 characters from column 64 end in column 79,
    // and the same width explains the centred texts: (79 - 5) / 2 = 37 for the title and (79 - 12)
    // / 2, cut down to 33, for the footer.
    EXPECT_EQ(CharCount(line2.at(64)), 16u);
    EXPECT_THAT(Items(0, 3), ElementsAre(Pair(37, "Sales")));
    EXPECT_TRUE(Items(0, 4).empty());
    EXPECT_THAT(Items(0, 5), ElementsAre(Pair(1, "Code"), Pair(8, "Name"), Pair(29, "Amount")));
    EXPECT_TRUE(Items(0, 6).empty());
    EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "C001"), Pair(8, "Customer 1"), Pair(29, "   1234.50")));
    // Records down to line 57; line 58 empty; the footer on 59, centred.
    EXPECT_THAT(Items(0, 57), ElementsAre(Pair(1, "C051"), Pair(8, "Customer 51"), Pair(29, "     51.00")));
    EXPECT_TRUE(Items(0, 58).empty());
    EXPECT_THAT(Items(0, 59), ElementsAre(Pair(33, "Confidential")));
    EXPECT_TRUE(Items(0, 60).empty());

    // The 52nd record opens page 2, on line 7 again.
    EXPECT_EQ(Items(1, 2).at(1), "Page 002");
    EXPECT_THAT(Items(1, 7), ElementsAre(Pair(1, "C052"), Pair(8, "Customer 52"), Pair(29, "     52.00")));
    // The last record on line 15: the grand total at L + 2.
    EXPECT_EQ(Items(1, 15).at(1), "C060");
    EXPECT_TRUE(Items(1, 16).empty());
    char total[16];
    // The expected text is built as a right-aligned amount of width 10: 1234.5 + 60 * 61 / 2 - 1
    // is 3063.5, printed as 3063.50 after three blanks.
    std::snprintf(total, sizeof total, "%10.2f", Total(60));
    EXPECT_THAT(Items(1, 17), ElementsAre(Pair(1, "TOTAL GENERAL"), Pair(29, total)));
    EXPECT_THAT(Items(1, 59), ElementsAre(Pair(33, "Confidential")));
    EXPECT_EQ(report_->Columns()[2].Total, Total(60));
    EXPECT_EQ(report_->Columns()[1].Position, 8);
    EXPECT_EQ(report_->Columns()[2].Position, 29);
}

TEST_F(ColumnarPages, GrandTotalPastTheLastRecordLineOpensAPage)
{
    struct Case {
        int records;
        std::size_t page;
        int line;
    };
    // The last record on line 55, 56 and 57 of page 1.
    for (const Case& c : {Case{49, 0, 57}, Case{50, 1, 7}, Case{51, 1, 7}}) {
        SCOPED_TRACE(c.records);
        // The fixture lives through the whole loop, so each case makes a table with a name of its
        // own.
        MakeExample(c.records, "Sales" + std::to_string(c.records));
        report_->Generate();
        ASSERT_EQ(printer_->PageCount(), c.page + 1);
        EXPECT_EQ(Items(c.page, c.line).at(1), "TOTAL GENERAL");
        EXPECT_THAT(Items(c.page, 59), ElementsAre(Pair(33, "Confidential")));
    }
}

TEST_F(ColumnarPages, PageWidthFollowsTheFont)
{
    struct Case {
        TFastFont font;
        int dateColumn;
        int titleColumn;
    };
    // The 16-character date ends in the page's last column, which is 79, 135 or 39 here, and the
    // title is centred in that width: (135 - 5) / 2 = 65 and (39 - 5) / 2 = 17. Compressed and
    // double wide together are laid out as compressed alone.
    const std::vector<Case> cases = {
        {{}, 64, 37},
        {{TFontType::Compress}, 120, 65},
        {{TFontType::DobleWide}, 24, 17},
        {{TFontType::Compress, TFontType::DobleWide}, 120, 65},
    };
    MakeExample(1);
    for (const Case& c : cases) {
        report_->SetDefaultFont(c.font);
        report_->Generate();
        EXPECT_EQ(Items(0, 2).count(c.dateColumn), 1u) << int(c.font.Bits());
        EXPECT_THAT(Items(0, 3), ElementsAre(Pair(c.titleColumn, "Sales"))) << int(c.font.Bits());
        for (const TWrite& w : printer_->Page(0).Items)
            EXPECT_EQ(w.Font, c.font);
    }
}

TEST_F(ColumnarPages, WithoutAFooterRecordsGoDownToTheLineLimit)
{
    MakeExample(60);
    report_->SetFootPage("");
    report_->Generate();
    EXPECT_EQ(Items(0, 60).at(1), "C054");
    EXPECT_EQ(Items(1, 7).at(1), "C055");
}

TEST_F(ColumnarPages, TextsTooLongForThePageStartAtTheLeftMargin)
{
    MakeExample(1);
    report_->SetLeftMargin(3);
    // From margin 3 to column 79 there are 77 columns, too few for 79 characters, so the title
    // falls back to the margin instead of starting left of it. The short subtitle is still
    // centred: (77 - 3) / 2 = 37.
    report_->SetTitle(std::string(79, 'T'));
    report_->SetSubTitle("Sub");
    report_->SetFootPage(std::string(90, 'F'));
    report_->Generate();
    EXPECT_EQ(Items(0, 3).count(3), 1u);
    EXPECT_THAT(Items(0, 4), ElementsAre(Pair(37, "Sub")));
    EXPECT_EQ(Items(0, 59).count(3), 1u);
}

TEST_F(ColumnarPages, TitlesAndCellsAreCut)
{
    MakeExample(1);
    // The amount is formatted first and cut afterwards: 1234.50 has seven characters, so a width
    // of 6 drops its last zero. The second column starts at 1 + 6 + 1 = 8 whatever the full
    // title's length.
    report_->SetColumns({Column("Amount of the sale", "Amount", 6, 1), Column("Name", "Name", 4)});
    report_->Generate();
    // A title keeps Width + ColumnSeparation - 1 characters; a right-aligned number loses
    // its rightmost ones.
    EXPECT_THAT(Items(0, 5), ElementsAre(Pair(1, "Amount"), Pair(8, "Name")));
    EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "1234.5"), Pair(8, "Cust")));
}

// The texts of cells by the field's data type, on the page.
TEST_F(ColumnarPages, CellTextsByDataType)
{
    // The order of the rows matters for F: a float column shows decimals only from its first
    // fractional value on, so 12 prints as "12" and the 12.5 after it as "12.50".
    report_->SetDataset(
        MakeQuery("Typed", "F FLOAT, M CURRENCY, I INTEGER, S SMALLINT, D DATE, T VARCHAR(10), N FLOAT, L BIGINT",
            {"12, 12, 7, 3, '2026-03-04', 'abc', 1234.567, 5", "12.5, 12.25, -7, 4, '2026-12-31', 'x', 2, 6",
                "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}));
    auto numbered = Column("N", "N", 10, 1);
    numbered.NumberFormat = "#,##0.0";
    report_->SetColumns({Column("F", "F", 8), Column("M", "M", 8), Column("I", "I", 4), Column("S", "S", 4),
        Column("D", "D", 10), Column("T", "T", 4), numbered, Column("L", "L", 3)});
    report_->Generate();
    const auto texts = [this](int line) {
        std::vector<std::string> out;
        for (const auto& [column, text] : Items(0, line))
            out.push_back(text);
        return out;
    };
    // Without a title the records start on line 6.
    EXPECT_THAT(texts(6), ElementsAre("12", "12.00", "7", "3", "3/4/2026", "abc", "   1,234.6", "5"));
    EXPECT_THAT(texts(7), ElementsAre("12.50", "12.25", "-7", "4", "12/31/2026", "x", "       2.0", "6"));
    // A null is an empty cell, not 0 nor the date of day zero; a right-aligned one is blank.
    EXPECT_THAT(texts(8), ElementsAre("", "", "", "", "", "", "          ", ""));
    // The 12.5 set the float column's flag, and the null after it did not take it back. A currency
    // column has two decimals by its type, so even 12.25 leaves its flag unset.
    EXPECT_TRUE(report_->Columns()[0].HasDecimals);
    EXPECT_FALSE(report_->Columns()[1].HasDecimals);
}

TEST_F(ColumnarPages, TotalTextsByDataType)
{
    report_->SetDataset(MakeQuery("Sums", "F FLOAT, G FLOAT, I INTEGER, M CURRENCY, T VARCHAR(5), N INTEGER",
        {"1.5, 1, 2, 3, '1', 4", "2, 2, 3, 4, '2.5', 5"}));
    // Alignment 2 centres the text: "9.0" in a width of 8 gets (8 - 3) / 2 = 2 leading blanks and
    // no trailing ones. The total goes through the column's own number format.
    auto formatted = Column("N", "N", 8, 2, true);
    formatted.NumberFormat = "0.0";
    report_->SetColumns({Column("F", "F", 6, 1, true), Column("G", "G", 6, 1, true), Column("I", "I", 6, 1, true),
        Column("M", "M", 6, 1, true), Column("T", "T", 6, 0, true), formatted});
    report_->Generate();
    // A float total shows its decimals when it is not whole, whatever the last record held;
    // a text field's total has two decimals. The first column's total shares the label's
    // place, written after it, as the page has always laid it out.
    EXPECT_THAT(Items(0, 9),
        ElementsAre(Pair(1, "TOTAL GENERAL  3.50"), Pair(8, "     3"), Pair(15, "     5"), Pair(22, "  7.00"),
            Pair(29, "3.50"), Pair(36, "  9.0")));
    EXPECT_EQ(report_->Columns()[0].Total, 3.5);
    EXPECT_TRUE(report_->Columns()[0].HasDecimals);
}

TEST_F(ColumnarPages, HostTextIsPrintedAsGiven)
{
    MakeExample(2);
    std::vector<std::string> titles;
    bool first = true;
    auto noField = Column("Extra", "", 6, 1, true);
    report_->SetColumns({Column("Amount", "Amount", 10, 1), noField});
    // Called once for each cell, left to right, before the text is aligned. Only the first amount
    // is replaced, so the second record shows that an untouched text keeps its usual format. The
    // four titles collected also show that the total line does not ask the host.
    report_->OnGetText = [&](const std::string& title, std::string& text) {
        titles.push_back(title);
        if (title == "Amount" && first) {
            text = "lots";
            first = false;
        } else if (title == "Extra")
            text = "2.5";
    };
    report_->Generate();
    EXPECT_THAT(titles, ElementsAre("Amount", "Extra", "Amount", "Extra"));
    // Aligned, but not formatted again; a summed column without a field adds the number its
    // text shows.
    EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "      lots"), Pair(12, "   2.5")));
    EXPECT_THAT(Items(0, 8), ElementsAre(Pair(1, "      2.00"), Pair(12, "   2.5")));
    EXPECT_EQ(report_->Columns()[1].Total, 5.0);
}

TEST_F(ColumnarPages, EmptyDatasetGivesOnePageWithoutTotal)
{
    MakeExample(0);
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 1u);
    const std::vector<std::string> lines = Lines(0);
    ASSERT_EQ(lines.size(), 59u);
    for (std::size_t k = 5; k < 58; ++k)
        EXPECT_EQ(lines[k], "") << k + 1;
    EXPECT_THAT(Items(0, 59), ElementsAre(Pair(33, "Confidential")));
}

TEST_F(ColumnarPages, HostEndsTheReport)
{
    MakeExample(10);
    int asked = 0;
    report_->OnEndReportQuery = [&](bool& end) { end = ++asked > 3; };
    report_->Generate();
    // Asked before the first record and after each one; the grand total follows.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(Items(0, 9).at(1), "C003");
    EXPECT_EQ(Items(0, 11).at(1), "TOTAL GENERAL");
}

TEST_F(ColumnarPages, WithoutADatasetTheReportRunsUntilCancel)
{
    report_->SetTitle("Rows");
    report_->SetFootPage("Confidential");
    report_->SetColumns({Column("Row", "", 5)});
    int rows = 0;
    report_->OnGetText = [&](const std::string&, std::string& text) {
        text = std::to_string(++rows);
        if (rows == 60)
            report_->BtnCancelarClick(nullptr);
    };
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 2u);
    EXPECT_EQ(Items(0, 7).at(1), "1");
    EXPECT_EQ(Items(1, 7).at(1), "52");
    EXPECT_EQ(Items(1, 15).at(1), "60");
    EXPECT_TRUE(Items(1, 17).empty());
}

TEST_F(ColumnarPages, CancelStopsWithoutTheTotal)
{
    MakeExample(10);
    report_->OnGetText = [&](const std::string& title, std::string& text) {
        if (title == "Code" && text == "C004")
            report_->BtnCancelarClick(nullptr);
    };
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 1u);
    EXPECT_EQ(Items(0, 10).at(1), "C004");
    for (int line = 11; line < 59; ++line)
        EXPECT_TRUE(Items(0, line).empty()) << line;
    EXPECT_THAT(Items(0, 59), ElementsAre(Pair(33, "Confidential")));
}

TEST_F(ColumnarPages, FailureLeavesNoPagesAndPutsTheDatasetBack)
{
    // The column is summed, so each text has to become a number. The second record fails at that,
    // after the first has already been handled.
    TQuery* query = MakeQuery("Words", "W VARCHAR(5)", {"'1'", "'two'", "'3'"});
    report_->SetDataset(query);
    report_->SetColumns({Column("W", "W", 5, 0, true)});
    // EXPECT_THROW looks only at the type, so the inner catch checks the message and throws the
    // exception on.
    EXPECT_THROW(
        {
            try {
                report_->Generate();
            } catch (const EPrinterError& e) {
                EXPECT_STREQ(e.what(), "The printing couldn't be generated.");
                throw;
            }
        },
        EPrinterError);
    EXPECT_EQ(printer_->PageCount(), 0u);
    EXPECT_FALSE(query->Active());
    EXPECT_FALSE(query->ControlsDisabled());
}

TEST_F(ColumnarPages, DatasetIsPutBackAndASecondRunGivesTheSamePages)
{
    MakeExample(5);
    TDataSet* data = report_->Dataset();
    // Two steps from the first record leave the dataset on C003, a place that neither a rewind nor
    // a run to the end would give, so finding it there again proves the position was restored.
    data->Open();
    data->Next();
    data->Next();
    report_->Generate();
    const std::vector<std::string> first = Lines(0);
    EXPECT_TRUE(data->Active());
    EXPECT_EQ(data->FieldByName("Code")->AsString(), "C003");
    report_->Generate();
    EXPECT_EQ(Lines(0), first);
    EXPECT_EQ(report_->Columns()[2].Total, Total(5));
}

TEST_F(ColumnarPages, WithoutColumnsNothingHappens)
{
    // A document with one write exists beforehand; its survival shows that Generate leaves before
    // it touches the printer.
    printer_->StartDoc();
    printer_->Write(1, 1, "kept", {});
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 1u);
    EXPECT_EQ(printer_->Page(0).Items.at(0).Text, "kept");
}

TEST_F(ColumnarPages, PageNumberOneThousandHasFourDigits)
{
    report_->SetColumns({Column("Row", "", 5)});
    // One record line per page: the header ends on line 6.
    printer_->SetLinesPerPage(6);
    int rows = 0;
    // Asked before the first record and after each one, this stops the run at 1000 rows, and one
    // row per page makes that 1000 pages. The empty footer keeps all six lines free for header and
    // record.
    report_->OnEndReportQuery = [&](bool& end) { end = rows == 1000; };
    report_->OnGetText = [&](const std::string&, std::string& text) { text = std::to_string(++rows); };
    report_->SetFootPage("");
    report_->Generate();
    ASSERT_EQ(printer_->PageCount(), 1000u);
    EXPECT_EQ(Items(999, 2).at(1), "Page 1000");
    EXPECT_EQ(Items(998, 2).at(1), "Page 999");
}

TEST_F(ColumnarPages, ProgressWindowShowsHowFarTheRecordsAre)
{
    MakeExample(4);
    std::vector<int> values;
    report_->OnGetText = [&](const std::string& title, std::string&) {
        if (title != "Code")
            return;
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ProgressForm") && w->isVisible())
                window = w;
        // A failed ASSERT leaves only this handler, not the test; the list of values then comes
        // out short and the last check fails too.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Generating...");
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->height(), 8);
        EXPECT_EQ(bar->maximum(), 100);
        // QRect::bottom() is top + height - 1, so this equality means that the bar touches the
        // window's lower edge.
        EXPECT_EQ(bar->geometry().bottom(), window->height() - 1);
        values.push_back(bar->value());
    };
    // Each reading is taken while its record is being made, so the first comes before any move and
    // the fourth, after three finished records, is already 100.
    report_->Generate();
    // Moved after each record: 2 of 4, 3 of 4, 4 of 4 (the count starts at 1).
    EXPECT_THAT(values, ElementsAre(0, 50, 75, 100));
}
