// The query report over a TQuery on a real PostgreSQL server prints what it prints over
// SQLite: memo texts on one line, totals without the nulls, the dataset put back.
#include "reports/ReportFixture.h"

#include "platform/data/TQuery.h"
#include "support/PostgresServer.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Each test gets its own server object and one connection to it. SetUp builds the table by script,
// the test prints it, and TearDown takes the connection and the server down again.
class PostgresQueryReport : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        server_ = std::make_unique<PrivateServer>();
        // GTEST_SKIP leaves SetUp here, so pg_ stays null and the test body does not run, but
        // TearDown still does.
        if (!server_->Problem().empty())
            GTEST_SKIP() << "PostgreSQL tests skipped: " << server_->Problem();
        pg_ = new TDatabase(&form_);
        pg_->SetDriverName("QPSQL");
        pg_->SetHostName(server_->Host);
        pg_->SetPort(server_->Port);
        pg_->SetUserName(server_->User);
        pg_->SetDatabaseName(server_->Database);
        // The table is dropped before the domain because its note column uses it. Record 1 brings
        // a line break, record 2 an empty note and a null amount.
        pg_->ExecuteScript("SET client_min_messages = warning;"
                           "DROP TABLE IF EXISTS report_notes; DROP DOMAIN IF EXISTS memo;"
                           "CREATE DOMAIN memo AS text;"
                           "CREATE TABLE report_notes (id integer, note memo, amount double precision);"
                           "INSERT INTO report_notes VALUES (1, E'AB\\r\\nCD', 10), (2, '', NULL), (3, 'x', 2.5);");
    }
    void TearDown() override
    {
        // The connection goes while its server still exists; after a skip, deleting the null
        // pointer does nothing.
        delete pg_;
        server_.reset();
        ReportFixture::TearDown();
    }
    std::unique_ptr<PrivateServer> server_;
    TDatabase* pg_ = nullptr;
};

TEST_F(PostgresQueryReport, PrintsAsOverSqlite)
{
    auto* query = new TQuery(&form_);
    query->SetDatabase(pg_);
    query->SetSQL("select id, note, amount from report_notes order by id");
    query->Open();
    auto* report = new TQmQueryReport(&form_);
    report->SetPrinter(printer_);
    report->SetQuery(query);
    report->SetPrintDateTime(false);
    AddColumn(report, query->FieldByName("id"), 4, alRight);
    AddColumn(report, query->FieldByName("note"), 8, alLeft);
    AddColumn(report, query->FieldByName("amount"), 8, alRight, true);
    // Off the first record, so that a report starting at the current one would lose record 1.
    query->Next();  // on record 2
    report->Generate();
    EXPECT_THAT(Items(0, 6), ElementsAre(Pair(1, "   1"), Pair(6, "AB/ C "), Pair(15, "      10")));
    EXPECT_THAT(Items(0, 7), ElementsAre(Pair(1, "   2"), Pair(6, ""), Pair(15, std::string(8, ' '))));
    EXPECT_THAT(Items(0, 10), ElementsAre(Pair(1, "TOTAL GENERAL"), Pair(15, "   12.50")));
    EXPECT_EQ(query->FieldByName("id")->AsInteger(), 2);
}

}  // namespace
