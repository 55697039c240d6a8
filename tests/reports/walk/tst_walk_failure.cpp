// A report whose dataset breaks while the report reads it: its file cut short under the walk,
// another connection holding the database locked, the file removed. A failed run leaves no
// page in the printer, gives the host's table back with its own filter, order and record,
// and the dataset keeps the reason, naming itself; a run the data allows ends whole.
#include "reports/ReportFixture.h"

#include "platform/data/TDataSet.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

std::string FailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EPrinterError& e) {
        return e.what();
    }
    return "(nothing raised)";
}

class WalkFailure : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Many pages of the file are needed: the database's cache must not hold the whole
        // table, or a file cut short under the walk would go unnoticed.
        db_->ExecSQL("CREATE TABLE Sales (Code INTEGER, Region VARCHAR(4), Name VARCHAR(300))");
        db_->ExecSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                     "INSERT INTO Sales SELECT i, CASE i % 2 WHEN 0 THEN 'East' ELSE 'West' END, "
                     "hex(randomblob(150)) FROM n");
        // The run's order follows an index, so that the walk reads the file as it goes rather
        // than sorting every row first.
        db_->ExecSQL("CREATE INDEX SalesCode ON Sales (Code)");
        table_ = new TTable(&form_);
        table_->SetName("SalesTable");
        table_->SetDatabase(db_);
        table_->SetTableName("Sales");
        // The host's own view of the table, which a run must give back.
        table_->SetIndexFieldNames("Name");
        table_->SetFilter("Code < 100");
        table_->SetFiltered(true);

        report_->SetTabla(table_);
        report_->SetTablaFiltro("Region = 'East'");
        report_->SetTablaIndice("Code");
        column_ = AddColumn(report_, nullptr, 6, alLeft);
        column_->SetDataFieldName("Code");
        column_->SetTextEvent([this](std::string&) {
            if (++records_ == 200 && damage_)
                damage_();
        });
    }

    std::string DatabaseFile() const { return temp_.File("report.db"); }

    // The host's table as it was before the run.
    void ExpectTheHostsTable()
    {
        EXPECT_EQ(table_->Filter(), "Code < 100");
        EXPECT_TRUE(table_->Filtered());
        EXPECT_EQ(table_->IndexFieldNames(), "Name");
    }

    TTable* table_ = nullptr;
    TQmReportColumn* column_ = nullptr;
    int records_ = 0;
    std::function<void()> damage_;
};

// The host's table open on its third record.
std::int64_t OpenOnTheThirdRecord(TTable& table)
{
    table.Open();
    table.Next();
    table.Next();
    return table.FieldByName("Code")->AsInteger();
}

TEST_F(WalkFailure, AFileCutShortUnderTheWalkLeavesNoPageAndTheTableAsItWas)
{
    OpenOnTheThirdRecord(*table_);
    damage_ = [this] { ASSERT_EQ(::truncate(DatabaseFile().c_str(), 8192), 0); };
    EXPECT_EQ(FailureOf([&] { report_->Generate(); }), "The printing couldn't be generated.");
    EXPECT_LT(records_, 300) << "the walk goes no further than the failure";
    EXPECT_EQ(printer_->PageCount(), 0);
    ExpectTheHostsTable();
    EXPECT_THAT(table_->LastError(), ::testing::StartsWith("SalesTable: "));
    // Its rows cannot be read any more: the table is left closed, never on rows of the run.
    EXPECT_FALSE(table_->Active());
}

TEST_F(WalkFailure, ADatabaseLockedByAnotherConnectionLeavesNoPageAndTheTableAsItWas)
{
    // The other connection holds the file when the run opens the table; a table open on its
    // rows would hold the file itself, so the host's table is closed here. The run waits a
    // moment only for the lock to go.
    db_->Close();
    db_->SetConnectOptions("QSQLITE_BUSY_TIMEOUT=20");
    auto* other = new TDatabase(&form_);
    other->SetName("Other");
    other->SetDatabaseName(DatabaseFile());
    other->Open();
    other->ExecSQL("PRAGMA busy_timeout = 0");
    other->ExecSQL("BEGIN EXCLUSIVE");
    EXPECT_EQ(FailureOf([&] { report_->Generate(); }), "The printing couldn't be generated.");
    EXPECT_EQ(records_, 0);
    EXPECT_EQ(printer_->PageCount(), 0);
    ExpectTheHostsTable();
    EXPECT_THAT(table_->LastError(), ::testing::HasSubstr("locked"));
    EXPECT_THAT(table_->LastError(), ::testing::StartsWith("SalesTable: "));
    EXPECT_FALSE(table_->Active());
    other->ExecSQL("ROLLBACK");
    // Once the other connection lets go, the same run prints.
    report_->Generate();
    EXPECT_EQ(records_, 10000);
    ExpectTheHostsTable();
}

TEST_F(WalkFailure, AFileRemovedUnderTheWalkIsStillReadToTheEnd)
{
    // The open file stays readable: the run has all it needs and ends whole.
    const std::int64_t code = OpenOnTheThirdRecord(*table_);
    damage_ = [this] { ASSERT_TRUE(std::filesystem::remove(DatabaseFile())); };
    report_->Generate();
    EXPECT_EQ(records_, 10000);
    EXPECT_GT(printer_->PageCount(), 100);
    ExpectTheHostsTable();
    EXPECT_EQ(table_->FieldByName("Code")->AsInteger(), code);
}

}  // namespace
