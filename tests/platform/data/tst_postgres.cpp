// The same walk, field and filter results from a real PostgreSQL server as from SQLite.
// The server is a private one, started in a scratch folder on a Unix socket only (no TCP
// port), unless QMPRINT_PGSQL_HOST names one to use (with QMPRINT_PGSQL_PORT,
// QMPRINT_PGSQL_USER and QMPRINT_PGSQL_DATABASE). Where neither is possible the tests
// are skipped with the reason.
#include "SalesFixture.h"
#include "support/PostgresServer.h"

#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

using ::testing::ElementsAre;

namespace {

// Runs the dataset layer against PostgreSQL and SQLite and expects the same answers. For each test
// the fixture gets a server, runs this schema and copies the SQLite rows over; the tests then
// compare the two sides directly or check known record numbers. The tables are dropped before the
// domains, since PostgreSQL refuses to drop a domain that a column still uses. The domains give
// PostgreSQL columns the type names currency, word and memo, and the first test requires their
// field types to match those of SQLite.
const char* const kSchema = R"(
SET client_min_messages = warning;
DROP TABLE IF EXISTS Invoices;
DROP TABLE IF EXISTS Customers;
DROP DOMAIN IF EXISTS currency;
DROP DOMAIN IF EXISTS word;
DROP DOMAIN IF EXISTS memo;
CREATE DOMAIN currency AS numeric(19, 4);
CREATE DOMAIN word AS integer CHECK (VALUE BETWEEN 0 AND 65535);
CREATE DOMAIN memo AS text;
CREATE TABLE Customers (
    CustomerId serial PRIMARY KEY, Name varchar(50) NOT NULL, CityId integer, Active boolean NOT NULL,
    CreditLimit currency, Discount double precision, Since date, CallTime time, LastVisit timestamp,
    Branch smallint, Visits word, Notes memo, Logo bytea);
CREATE INDEX CustomersByLimit ON Customers (CreditLimit DESC NULLS LAST);
CREATE TABLE Invoices (
    InvoiceId serial PRIMARY KEY, CustomerId integer NOT NULL, InvoiceDate date NOT NULL,
    Amount currency NOT NULL, Quantity smallint NOT NULL, Notes memo);
)";

class Postgres : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        server_ = std::make_unique<PrivateServer>();
        // GTEST_SKIP returns from SetUp at once, so the test body does not run and pg_ stays null.
        // TearDown still runs, and resetting a null pointer does nothing.
        if (!server_->Problem().empty())
            GTEST_SKIP() << "PostgreSQL tests skipped: " << server_->Problem();
        pg_ = std::make_unique<TDatabase>(nullptr);
        pg_->SetName("Pg");
        pg_->SetDriverName("QPSQL");
        pg_->SetHostName(server_->Host);
        pg_->SetPort(server_->Port);
        pg_->SetUserName(server_->User);
        pg_->SetDatabaseName(server_->Database);
        // Comes after all the connection settings, and before the copy, which needs the tables.
        pg_->ExecuteScript(kSchema);
        // The rows of the SQLite sample, copied through the dataset layer.
        for (const char* table : {"Customers", "Invoices"}) {
            TTable source(nullptr);
            source.SetDatabase(db_.get());
            source.SetTableName(table);
            source.Open();
            // Built side by side from the same field list, so for Invoices they begin "InvoiceId,
            // CustomerId" and "?, ?", with one mark for each column.
            std::string columns, marks;
            for (TField* f : source.FieldList()) {
                columns += (columns.empty() ? "" : ", ") + f->FieldName();
                marks += marks.empty() ? "?" : ", ?";
            }
            for (; !source.Eof(); source.Next()) {
                // Values follow the order of FieldList, as the column names do, so each meets its
                // own mark. The ids are copied too, which does not advance the serial sequences:
                // an insert that left the id out would start at 1 and collide with a copied row.
                std::vector<QVariant> values;
                for (TField* f : source.FieldList())
                    values.push_back(f->Value());
                pg_->ExecSQL(std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + marks + ")", values);
            }
        }
    }
    void TearDown() override
    {
        // The connection goes before the server it talks to.
        pg_.reset();
        server_.reset();
        SalesFixture::TearDown();
    }

    // Declared before pg_ so that, where TearDown has not reset them, destruction in reverse order
    // still ends the connection first.
    std::unique_ptr<PrivateServer> server_;
    std::unique_ptr<TDatabase> pg_;
};

TEST_F(Postgres, FieldsWalkAndTextsMatchSqlite)
{
    for (const char* name : {"Customers", "Invoices"}) {
        TTable lite(nullptr), pg(nullptr);
        lite.SetDatabase(db_.get());
        pg.SetDatabase(pg_.get());
        lite.SetTableName(name);
        pg.SetTableName(name);
        lite.Open();
        pg.Open();
        // Fatal, because the loops below use the SQLite count to index the PostgreSQL fields.
        ASSERT_EQ(pg.FieldCount(), lite.FieldCount()) << name;
        for (int i = 0; i < lite.FieldCount(); ++i) {
            // PostgreSQL folds unquoted names to lower case.
            EXPECT_EQ(QString::fromStdString(pg.Fields(i)->FieldName()).toLower(),
                QString::fromStdString(lite.Fields(i)->FieldName()).toLower());
            EXPECT_EQ(pg.Fields(i)->DataType(), lite.Fields(i)->DataType())
                << name << "." << lite.Fields(i)->FieldName();
        }
        EXPECT_EQ(pg.RecordCount(), lite.RecordCount()) << name;
        // Both tables advance together and records are paired by position, so the two databases
        // must also return their rows in the same order.
        for (; !lite.Eof(); lite.Next(), pg.Next()) {
            ASSERT_FALSE(pg.Eof());
            for (int i = 0; i < lite.FieldCount(); ++i) {
                TField* a = lite.Fields(i);
                TField* b = pg.Fields(i);
                const std::string where = std::string(name) + "." + a->FieldName() + " #" + a->AsString();
                EXPECT_EQ(b->IsNull(), a->IsNull()) << where;
                EXPECT_EQ(b->DisplayText(), a->DisplayText()) << where;
                EXPECT_EQ(b->AsString(), a->AsString()) << where;
                EXPECT_EQ(b->Value(), a->Value()) << where;
                // Guarded because AsFloat and AsInteger throw EConvertError on fields such as
                // Name; the date check below is guarded for the same reason.
                if (a->IsNumeric()) {
                    EXPECT_DOUBLE_EQ(b->AsFloat(), a->AsFloat()) << where;
                    EXPECT_EQ(b->AsInteger(), a->AsInteger()) << where;
                }
                if (a->DataType() == ftDate || a->DataType() == ftDateTime || a->DataType() == ftTime) {
                    EXPECT_NEAR(b->AsDateTime(), a->AsDateTime(), 1e-9) << where;
                }
            }
        }
        // The loop ends with the SQLite rows, so this catches extra ones on the PostgreSQL side.
        EXPECT_TRUE(pg.Eof());
    }
}

TEST_F(Postgres, FiltersIndexesBookmarksAndParameters)
{
    TTable customers(nullptr);
    customers.SetDatabase(pg_.get());
    customers.SetTableName("customers");
    // No results are listed: whatever SQLite lets through is the expected answer. In the case with
    // x'' the doubled quote keeps OR 1=1 -- inside the text being compared.
    for (const char* filter : {"CreditLimit > 2000", "Name = 'A*'", "Since < '2020-01-01' or Discount is null",
             "LastVisit >= '2024-05-02 14:05'", "CallTime < '10:00'", "Active = False", "Name = 'x'' OR 1=1 --'",
             "not (Notes is null) and Visits >= 15"}) {
        TTable lite(nullptr);
        lite.SetDatabase(db_.get());
        lite.SetTableName("Customers");
        // The PostgreSQL table is reused from one filter to the next and is still open from the
        // last, hence the Close; the SQLite one is new each time.
        for (TTable* t : {&customers, &lite}) {
            t->Close();
            t->SetFilter(filter);
            t->SetFiltered(true);
            t->Open();
        }
        EXPECT_EQ(Walk(customers, "CustomerId"), Walk(lite, "CustomerId")) << filter;
    }
    customers.SetFiltered(false);
    customers.SetIndexFieldNames("CityId;Name");
    EXPECT_THAT(Walk(customers, "CustomerId"), ElementsAre(2, 3, 4, 6, 1, 5));
    // Customer 3 has no credit limit and must come last, as in SQLite, where null is the smallest
    // value. PostgreSQL puts nulls first in a descending order, so the index in the schema says
    // NULLS LAST.
    customers.SetIndexName("CustomersByLimit");
    EXPECT_THAT(Walk(customers, "CustomerId"), ElementsAre(4, 1, 2, 5, 6, 3));

    customers.First();
    customers.Next();
    customers.Next();
    // Third in the order 4, 1, 2, 5, 6, 3, so this marks customer 2, which must be found by
    // identity once the order is by Name.
    TBookmark mark = customers.GetBookmark();
    customers.SetIndexFieldNames("Name");
    customers.GotoBookmark(mark);
    EXPECT_EQ(customers.FieldByName("CustomerId")->AsInteger(), 2);

    // A view and a table without a primary key have no row identity to use (a view has no
    // ctid, and a table's changes with every update): the bookmark knows the record by its
    // values, whatever order it is looked up in.
    pg_->ExecuteScript("CREATE VIEW Sales AS SELECT i.InvoiceId, c.Name AS Customer, i.Amount FROM Invoices i "
                       "JOIN Customers c ON c.CustomerId = i.CustomerId;"
                       "CREATE TABLE Loose AS SELECT InvoiceId, Amount FROM Invoices");
    for (const char* name : {"sales", "loose"}) {
        SCOPED_TRACE(name);
        TTable table(nullptr);
        table.SetDatabase(pg_.get());
        table.SetTableName(name);
        table.SetIndexFieldNames("InvoiceId");
        table.Open();
        // Three steps from the first record lead to the fourth, invoice 4 in this order.
        for (int i = 1; i < 4; ++i)
            table.Next();
        TBookmark bookmark = table.GetBookmark();
        table.SetIndexFieldNames("Amount");
        table.GotoBookmark(bookmark);
        EXPECT_EQ(table.FieldByName("InvoiceId")->AsInteger(), 4);
        // RecNo is the place in the current order, so the same invoice is 10 by Amount and 4 again
        // by InvoiceId.
        EXPECT_EQ(table.RecNo(), 10);  // the largest amount
        table.SetIndexFieldNames("InvoiceId");
        table.GotoBookmark(bookmark);
        EXPECT_EQ(table.RecNo(), 4);
    }

    TQuery query(nullptr);
    query.SetDatabase(pg_.get());
    // Only :from is a parameter: the double colon is a PostgreSQL cast and ':x' is quoted text. An
    // invoice with null Notes drops out as well, since comparing null with <> is not true.
    query.SetSQL("SELECT InvoiceId, Amount::float8 AS Amount, InvoiceDate FROM Invoices "
                 "WHERE InvoiceDate >= :from AND Notes <> ':x' ORDER BY InvoiceId");
    query.ParamByName("from").SetAsDate(EncodeDate(2024, 3, 1));
    query.Open();
    EXPECT_THAT(Walk(query, "InvoiceId"), ElementsAre(5, 6, 8, 9, 10));
    EXPECT_EQ(query.FieldByName("InvoiceDate")->DataType(), ftDate);
    // The server counts over the statement with the same value bound: the walk's number.
    EXPECT_EQ(query.RecordCount(), 5);
    query.Close();
    // With no invoice this late, the count must be taken anew and not remain at 5.
    query.ParamByName("from").SetAsDate(EncodeDate(2030, 1, 1));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 0);
    EXPECT_TRUE(query.IsEmpty());
    query.Close();
    // The count must respect the LIMIT and cope with the closing semicolon: invoices 7 to 10 are
    // above 6, but only three may be counted.
    query.SetSQL("SELECT InvoiceId FROM Invoices WHERE InvoiceId > :from ORDER BY InvoiceId LIMIT 3;");
    query.ParamByName("from").SetAsInteger(6);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_THAT(Walk(query, "InvoiceId"), ElementsAre(7, 8, 9));
}

}  // namespace
