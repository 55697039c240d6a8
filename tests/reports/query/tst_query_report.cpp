// The query report over a SQLite query, a table and a memory dataset: its fixed header,
// memo texts, totals over nulls, and the dataset left as it was found.
#include "reports/ReportFixture.h"

#include "platform/data/TMemDataSet.h"
#include "platform/data/TQuery.h"
#include "preview/QmPrintG.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// One query report over six records whose amounts are 10, null, 2.5, 1, 1 and 1, so a full run
// totals 15.50. With one blank between columns, the widths 4, 8 and 8 put the items at columns 1,
// 6 and 15, where the tests look for them.
class QueryReportTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        MakeTable("Notes", "Id INTEGER, Note MEMO, Amount FLOAT",
            {"1, 'AB' || char(13) || char(10) || 'CD', 10", "2, '', NULL", "3, 'x', 2.5", "4, NULL, 1", "5, 'five', 1",
                "6, 'six', 1"});
        query_ = new TQuery(&form_);
        query_->SetDatabase(db_);
        query_->SetSQL("select Id, Note, Amount from Notes order by Id");
        // The fields are looked up while the query is open. It is closed again at the end of
        // SetUp, so a run has to open it by itself.
        query_->Open();
        qr_ = new TQmQueryReport(&form_);
        qr_->SetPrinter(printer_);
        qr_->SetQuery(query_);
        qr_->SetPrintDateTime(false);
        id_ = AddColumn(qr_, query_->FieldByName("Id"), 4, alRight);
        AddColumn(qr_, query_->FieldByName("Note"), 8, alLeft);
        AddColumn(qr_, query_->FieldByName("Amount"), 8, alRight, true);
        query_->Close();
    }
    TQuery* query_ = nullptr;
    TQmQueryReport* qr_ = nullptr;
    TQmReportColumn* id_ = nullptr;
};

TEST_F(QueryReportTest, NewQueryReportsHaveTheirDefaults)
{
    const TQmQueryReport report(nullptr);
    EXPECT_EQ(report.TitleLine(), 3);
    EXPECT_EQ(report.SubTitleLine(), 4);
    EXPECT_EQ(report.FutPageLine(), 66);
    EXPECT_TRUE(report.PrintPgNumber() && report.PrintDateTime());
    EXPECT_EQ(report.ColumnSeparation(), 1);
    // Groups belong to table reports only.
    TQmReportGroup group(nullptr);
    EXPECT_EQ(const_cast<TQmQueryReport&>(report).GroupAdd(&group), 0);
}

TEST_F(QueryReportTest, PrintsMemosOnOneLineAndTotalsWithoutTheNulls)
{
    report_->SetPrinter(nullptr);
    qr_->Generate();
    EXPECT_FALSE(query_->Active());  // opened for the run, closed again
    ASSERT_EQ(printer_->PageCount(), 1u);
    EXPECT_THAT(Items(0, 4), ElementsAre(Pair(1, "Id"), Pair(6, "Note"), Pair(15, "Amount")));
    // The memo's line break, CR and LF, comes out as a slash and a blank, so the record still
    // takes one line.
    EXPECT_THAT(Items(0, 6), ElementsAre(Pair(1, "   1"), Pair(6, "AB/ C "), Pair(15, "      10")));
    EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "   2"), Pair(6, ""), Pair(15, std::string(8, ' '))));
    // The grand total follows the last record after one empty line.
    EXPECT_TRUE(Items(0, 12).empty());
    EXPECT_THAT(Items(0, 13), ElementsAre(Pair(1, "TOTAL GENERAL"), Pair(15, "   15.50")));
}

TEST_F(QueryReportTest, TheHeaderWidensWithTheCompressedFont)
{
    qr_->SetPrintDateTime(true);
    qr_->SetTitle("0123456789");
    qr_->SetFutPage("Page foot.");
    struct Case {
        const char* name;
        TFastFont font;
        int date, title;
    };
    for (const Case& c : {Case{"compressed", {TFontType::Compress}, 120, 62}, Case{"normal", {}, 64, 34}}) {
        SCOPED_TRACE(c.name);
        qr_->SetFastFont(c.font);
        qr_->Generate();
        EXPECT_EQ(std::prev(Items(0, 2).end())->first, c.date);
        EXPECT_EQ(Items(0, 3).begin()->first, c.title);
        EXPECT_EQ(Items(0, printer_->LinesPerPage()).begin()->first, 34);  // the footer, on the last line
        EXPECT_EQ(printer_->Page(0).Items.front().Font, c.font);
    }
}

TEST_F(QueryReportTest, AnOpenDatasetIsPrintedFromItsFirstRecordAndPutBackOnItsOwn)
{
    query_->Open();
    for (int i = 1; i < 5; ++i)
        query_->Next();
    ASSERT_EQ(query_->FieldByName("Id")->AsInteger(), 5);
    qr_->Generate();
    EXPECT_EQ(Items(0, 6).at(1), "   1");
    EXPECT_TRUE(query_->Active());
    EXPECT_EQ(query_->FieldByName("Id")->AsInteger(), 5);
}

TEST_F(QueryReportTest, CancelStillWritesTheGrandTotalSoFar)
{
    int records = 0;
    id_->OnGetText = [&](std::string&) {
        if (++records == 3)
            PressCancel();
    };
    EXPECT_NO_THROW(qr_->Generate());
    EXPECT_EQ(records, 3);
    EXPECT_THAT(Items(0, 10), ElementsAre(Pair(1, "TOTAL GENERAL"), Pair(15, "   12.50")));
}

TEST_F(QueryReportTest, WithoutQueryTheRunFails)
{
    qr_->SetQuery(nullptr);
    EXPECT_THROW(qr_->Generate(), EPrinterError);
    EXPECT_EQ(printer_->PageCount(), 0u);
    // A destroyed dataset leaves no reference behind.
    qr_->SetQuery(query_);
    delete query_;
    EXPECT_EQ(qr_->Query(), nullptr);
}

TEST_F(QueryReportTest, WalksTablesAndMemoryDatasetsAlike)
{
    auto* memory = new TMemDataSet(&form_);
    memory->AddField("Id", ftInteger);
    memory->AddField("Amount", ftFloat);
    memory->AppendRecord({1, 2.25});
    memory->AppendRecord({2, 3});
    TTable* table = MakeTable("Pairs", "Id INTEGER, Amount FLOAT", {"1, 2.25", "2, 3"});
    for (TDataSet* dataSet : std::vector<TDataSet*>{memory, table}) {
        SCOPED_TRACE(dataSet->ClassName());
        // Walks a copy of the list, because detaching a column changes the report's own. The
        // second pass drops the columns bound to the first dataset's fields.
        for (TQmReportColumn* c : std::vector<TQmReportColumn*>(qr_->Columns()))
            c->SetReporte(nullptr);
        qr_->SetQuery(dataSet);
        dataSet->Open();
        AddColumn(qr_, dataSet->FieldByName("Id"), 4, alRight);
        AddColumn(qr_, dataSet->FieldByName("Amount"), 8, alRight, true);
        dataSet->Close();
        qr_->Generate();
        EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "   2"), Pair(6, "       3")));
        EXPECT_THAT(Items(0, 9), ElementsAre(Pair(1, "TOTAL GENERAL"), Pair(6, "    5.25")));

        TGridForm form(nullptr);
        TQmPrintGrid grid(&form);
        qr_->BuildGrid(grid);
        // Four rows: the titles in row 0, the two records, then the total. GetCells takes the
        // column first.
        EXPECT_EQ(grid.GetRowCount(), 4);
        EXPECT_EQ(grid.GetCells(2, 1), "2.25");
        EXPECT_EQ(grid.GetCells(2, 2), "3");
        // The total row has the totals and no label.
        EXPECT_EQ(grid.GetCells(0, 3), "");
        EXPECT_EQ(grid.GetCells(2, 3), "5.25");
        EXPECT_EQ(grid.GetTitle(), "");
        EXPECT_FALSE(dataSet->Active());
    }
}

}  // namespace
