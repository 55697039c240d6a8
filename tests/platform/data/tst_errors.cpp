// Faults of the database layer: each says which and why, none reads as an empty
// dataset, and a failed Open leaves the dataset closed and reusable.
#include "SalesFixture.h"

#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

#include <QFile>
#include <QFileInfo>

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using Errors = SalesFixture;

TEST_F(Errors, MissingFileIsAnErrorAndNoFileIsCreated)
{
    // The path lies in the test's temporary folder, and the file must not exist beforehand for the
    // checks below to mean anything.
    const std::string missing = temp_.File("no-such.db");
    db_->SetDatabaseName(missing);
    TTable table(nullptr);
    table.SetName("Invoices");
    table.SetDatabase(db_.get());
    table.SetTableName("Invoices");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table.Open(); }),
        HasSubstr("SalesDb (QSQLITE '" + missing + "'): the database file '" + missing + "' does not exist"));
    // SQLite itself creates a missing file when it opens one for writing, so the refusal has to
    // come before that. A stray file left here would let a second Open succeed on a database
    // without tables.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(db_->Connected());

    // The same dataset opens once the database is right.
    db_->SetDatabaseName(path_);
    // Nothing on the table is set again. Its Open also connects the database, which the failure
    // left unconnected and free to take another path.
    table.Open();
    EXPECT_EQ(table.RecordCount(), 10);

    // Creating is the host's explicit choice.
    table.Close();
    db_->Close();
    db_->SetDatabaseName(missing);
    // Without this flag the Open below would fail as the first attempt did, since the path is the
    // same and still has no file.
    db_->SetCreateIfMissing(true);
    db_->Open();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(missing)));
}

TEST_F(Errors, MissingTableAndBadSettingsSayWhich)
{
    TTable table(nullptr);
    table.SetName("Orders");
    table.SetDatabase(db_.get());
    table.SetTableName("Orders");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table.Open(); }),
        HasSubstr("Orders: table 'Orders' does not exist in '" + path_ + "'"));
    EXPECT_FALSE(table.Active());
    table.SetTableName("");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table.Open(); }), HasSubstr("Orders: no table name is set"));
    table.SetTableName("invoices");  // letter case as the database has it is not needed
    table.Open();
    EXPECT_TRUE(table.Active());
    // The same setter worked above because the table was closed; while it is open the table name
    // is fixed.
    EXPECT_THROW(table.SetTableName("Customers"), EDatabaseError);

    TTable orphan(nullptr);
    orphan.SetTableName("Invoices");
    // This table was given no name of its own, so the message falls back on the class name as its
    // prefix.
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { orphan.Open(); }), HasSubstr("TTable: no database is set"));
}

TEST_F(Errors, DriverThatIsNotInstalled)
{
    db_->SetDriverName("QNOSUCHDRIVER");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { db_->Open(); }),
        AllOf(HasSubstr("the database driver 'QNOSUCHDRIVER' is not installed"), HasSubstr("QSQLITE")));
    EXPECT_FALSE(db_->Connected());
}

TEST_F(Errors, FileThatIsNotADatabase)
{
    const std::string junk = temp_.File("junk.db");
    QFile file(QString::fromStdString(junk));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file needs content: SQLite takes a file of zero length as a new, empty database, while
    // 4096 bytes without its header are rejected. The close that follows flushes them before the
    // database reads the file.
    file.write(QByteArray(4096, 'x'));
    file.close();
    db_->SetDatabaseName(junk);
    // SQLite reads the file header at the first access, not when the handle is made. Open must
    // therefore touch the file for the error to appear here and not at a later query.
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { db_->Open(); }), HasSubstr("file is not a database"));
    EXPECT_FALSE(db_->Connected());
    db_->SetDatabaseName(temp_.Path());
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { db_->Open(); }), HasSubstr("is a folder"));
}

TEST_F(Errors, LockedDatabase)
{
    // A second connection is needed, because a connection is not locked out by its own
    // transaction. It has no explicit Open: the first ExecSQL connects it.
    TDatabase writer(nullptr);
    writer.SetDatabaseName(path_);
    writer.ExecSQL("BEGIN EXCLUSIVE");
    writer.ExecSQL("UPDATE Invoices SET Quantity = 1");

    // Qt reads the connect options when the connection opens, so this must precede the table's
    // Open. The driver then gives up after 20 milliseconds instead of retrying for its much longer
    // default.
    db_->SetConnectOptions("QSQLITE_BUSY_TIMEOUT=20");
    TTable table(nullptr);
    table.SetDatabase(db_.get());
    table.SetTableName("Invoices");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table.Open(); }), HasSubstr("database is locked"));
    EXPECT_FALSE(table.Active());

    writer.ExecSQL("ROLLBACK");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 10);
}

TEST_F(Errors, ValuesThatDoNotConvertNameTheFieldAndTheValue)
{
    // SQLite lets these columns hold text whatever type they declare, so the update stores values
    // that do not fit the fields. The row is the third, which the two calls to Next below reach.
    db_->ExecSQL("UPDATE Invoices SET Quantity = 'lots', InvoiceDate = 'someday' WHERE InvoiceId = 3");
    TTable table(nullptr);
    table.SetName("Invoices");
    table.SetDatabase(db_.get());
    table.SetTableName("Invoices");
    table.Open();
    table.Next();
    table.Next();
    TField* quantity = table.FieldByName("Quantity");
    TField* date = table.FieldByName("InvoiceDate");
    EXPECT_THAT(MessageOf<EConvertError>([&] { quantity->AsInteger(); }),
        HasSubstr("Field 'Invoices.Quantity' (Smallint): 'lots' cannot be read as an integer value"));
    // The display text fails like the numeric readings, because showing a Smallint means
    // converting it first.
    EXPECT_THROW(quantity->DisplayText(), EConvertError);
    EXPECT_THROW(quantity->AsFloat(), EConvertError);
    EXPECT_THROW(quantity->Value(), EConvertError);
    EXPECT_THAT(MessageOf<EConvertError>([&] { date->DisplayText(); }),
        HasSubstr("'someday' cannot be read as a date and time"));
    // The text itself is still there to see.
    EXPECT_EQ(quantity->AsString(), "lots");
    // A filter that meets the value says so rather than skipping the record.
    TQuery query(nullptr);
    query.SetDatabase(db_.get());
    query.SetSQL("SELECT InvoiceId, Quantity FROM Invoices");
    query.SetFilter("Quantity > 5");
    query.SetFiltered(true);
    query.Open();
    // Open stands outside the expectation, so it must succeed; the error has to come from Next as
    // the scan meets record 3. If nothing were thrown, the loop would end at Eof and the test
    // would fail.
    EXPECT_THROW(
        {
            while (!query.Eof())
                query.Next();
        },
        EConvertError);
}

TEST_F(Errors, FieldNotFoundAndClosedDataset)
{
    TTable table(nullptr);
    table.SetName("Invoices");
    table.SetDatabase(db_.get());
    table.SetTableName("Invoices");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table.FieldByName("Amount"); }),
        HasSubstr("Field 'Amount' not found in Invoices (the dataset has not been opened)"));
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table.Next(); }),
        HasSubstr("Invoices: cannot go to the next record on a closed dataset"));
    EXPECT_THROW(table.RecordCount(), EDatabaseError);
    table.Open();
    // FindField reports an unknown name by a null pointer, FieldByName by an exception. Both
    // ignore letter case and give the same object.
    EXPECT_EQ(table.FindField("Nope"), nullptr);
    EXPECT_EQ(table.FindField("amount"), table.FieldByName("Amount"));
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table.FieldByName("Nope"); }),
        AllOf(HasSubstr("Field 'Nope' not found in Invoices"), Not(HasSubstr("opened"))));
    // Field indexes start at 0, so 6 asks for a seventh field, which the table lacks.
    EXPECT_THROW(table.Fields(6), EDatabaseError);
}

TEST_F(Errors, QueryErrorsCarryTheDriversReason)
{
    TQuery query(nullptr);
    query.SetName("Query1");
    query.SetDatabase(db_.get());
    query.SetSQL("SELEC * FROM Invoices");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.Open(); }),
        AllOf(HasSubstr("Query1: running the query"), HasSubstr("syntax error")));
    EXPECT_FALSE(query.Active());
    query.SetSQL("SELECT * FROM Nope");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.Open(); }), HasSubstr("no such table: Nope"));
    query.SetSQL("   ");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.Open(); }), HasSubstr("no SQL statement is set"));
    query.SetSQL("SELECT count(*) AS N FROM Invoices");
    query.Open();
    EXPECT_EQ(query.FieldByName("N")->AsInteger(), 10);
}

TEST_F(Errors, SecondStatementIsRefusedBeforeAnythingRuns)
{
    TQuery query(nullptr);
    query.SetName("Query1");
    query.SetDatabase(db_.get());
    // The second statement follows a space, then directly the semicolon, then both kinds of
    // comment. The check must look past spaces and comments before it decides that something
    // follows.
    for (const char* sql : {"SELECT 1 AS a; DROP TABLE Invoices", "DELETE FROM Invoices;DROP TABLE Invoices;",
             "SELECT 1 AS a; /* c */ -- d\n SELECT 2"}) {
        query.SetSQL(sql);
        EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.Open(); }),
            HasSubstr("Query1: the SQL holds more than one statement"))
            << sql;
        EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.ExecSQL(); }), HasSubstr("more than one statement")) << sql;
    }
    // The table must still be listed after Open and ExecSQL were both tried with DROP. That the
    // DELETE did not run either shows below, where the counts are still 10.
    EXPECT_THAT(db_->TableNames(), ::testing::Contains("Invoices"));
    // One statement with a closing ';', a ';' inside a text or a comment, or a comment after it.
    for (const char* sql :
        {"SELECT count(*) AS N FROM Invoices;", "SELECT count(*) AS N FROM Invoices WHERE ';' <> 'x; y'",
            "SELECT count(*) AS N FROM Invoices -- ; DROP\n", "SELECT count(*) AS N FROM Invoices; -- done"}) {
        query.SetSQL(sql);
        query.Open();
        EXPECT_EQ(query.FieldByName("N")->AsInteger(), 10) << sql;
        query.Close();
    }
}

TEST_F(Errors, PasswordIsNeitherStreamedNorShown)
{
    db_->SetPassword("s3cret-Pa55");
    db_->SetDatabaseName(temp_.File("missing.db"));
    std::string message = MessageOf<EDatabaseError>([&] { db_->Open(); });
    EXPECT_THAT(message, Not(HasSubstr("s3cret")));
    EXPECT_EQ(TDatabase::StaticClass().FindProperty("Password"), nullptr);
    for (const TPropInfo* p : TDatabase::StaticClass().AllProperties()) {
        // The kind is tested first because std::get throws when the variant holds another type.
        // The loop catches a password that leaks through some other text property.
        if (p->kind == TPropKind::String) {
            EXPECT_THAT(std::get<std::string>(p->get(*db_)), Not(HasSubstr("s3cret"))) << p->name;
        }
    }
}

}  // namespace
