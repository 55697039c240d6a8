// Walking, counting, bookmarks and index order, as the reports drive them.
#include "SalesFixture.h"

#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Both tables are set up but left closed, so that a test can choose its index and filter before or
// after Open.
class Walking : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        // The component name opens the error messages that the tests look for, as in "Invoices:
        // the bookmarked record is no longer in the dataset".
        invoices_.SetName("Invoices");
        invoices_.SetDatabase(db_.get());
        invoices_.SetTableName("Invoices");
        customers_.SetName("Customers");
        customers_.SetDatabase(db_.get());
        customers_.SetTableName("Customers");
    }
    TTable invoices_{nullptr};
    TTable customers_{nullptr};
};

TEST_F(Walking, FirstNextToEofAndTheLastRecordStays)
{
    invoices_.Open();
    EXPECT_TRUE(invoices_.Active());
    EXPECT_TRUE(invoices_.Bof());
    EXPECT_EQ(invoices_.RecordCount(), 10);
    EXPECT_THAT(Walk(invoices_, "InvoiceId"), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_TRUE(invoices_.Eof());
    // Past the end the fields still show the last record, as the totals line reads them.
    EXPECT_EQ(invoices_.FieldByName("InvoiceId")->AsInteger(), 10);
    // The record number stays at 10 too; it does not move to 11.
    EXPECT_EQ(invoices_.RecNo(), 10);
    // Another Next at the end is accepted and changes nothing.
    invoices_.Next();
    EXPECT_TRUE(invoices_.Eof());
    // First goes back to the start: the walk can run again.
    invoices_.First();
    EXPECT_FALSE(invoices_.Eof());
    EXPECT_EQ(invoices_.FieldByName("InvoiceId")->AsInteger(), 1);
    EXPECT_EQ(invoices_.RecNo(), 1);
}

TEST_F(Walking, EmptyResultIsAtEofAtOnce)
{
    invoices_.SetFilter("Amount > 1000000");
    invoices_.SetFiltered(true);
    invoices_.Open();
    EXPECT_TRUE(invoices_.Eof());
    EXPECT_TRUE(invoices_.IsEmpty());
    EXPECT_EQ(invoices_.RecordCount(), 0);
    // With no record to mark, the bookmark is empty, and going to it is a quiet no-op, not the
    // error a lost record raises.
    TBookmark mark = invoices_.GetBookmark();
    EXPECT_TRUE(mark.IsEmpty());
    invoices_.GotoBookmark(mark);
    invoices_.First();
    EXPECT_TRUE(invoices_.Eof());
}

TEST_F(Walking, BookmarkOnRecordFiveReturnsThereAfterTheWalk)
{
    invoices_.Open();
    // Counting from 1 makes four steps, from record 1 to record 5.
    for (int i = 1; i < 5; ++i)
        invoices_.Next();
    ASSERT_EQ(invoices_.FieldByName("InvoiceId")->AsInteger(), 5);
    TBookmark mark = invoices_.GetBookmark();
    while (!invoices_.Eof())
        invoices_.Next();
    invoices_.GotoBookmark(mark);
    // Going to a bookmark must clear the end state the walk left, or a loop on Eof would stop at
    // once.
    EXPECT_FALSE(invoices_.Eof());
    EXPECT_EQ(invoices_.FieldByName("InvoiceId")->AsInteger(), 5);
    EXPECT_EQ(invoices_.RecNo(), 5);
    // The walk goes on from there.
    invoices_.Next();
    EXPECT_EQ(invoices_.FieldByName("InvoiceId")->AsInteger(), 6);
    // Freeing empties the caller's own variable, so the old mark cannot be used by mistake
    // afterwards.
    invoices_.FreeBookmark(mark);
    EXPECT_TRUE(mark.IsEmpty());
}

TEST_F(Walking, BookmarkSurvivesAReportsIndexAndFilterAndTheirRestore)
{
    // What a table report does: bookmark, set its index and filter, walk, put the filter
    // back, go to the bookmark, put the index back.
    invoices_.Open();
    for (int i = 1; i < 5; ++i)
        invoices_.Next();
    TBookmark mark = invoices_.GetBookmark();
    invoices_.SetIndexFieldNames("Amount");
    invoices_.SetFilter("Quantity >= 10");
    invoices_.SetFiltered(true);
    // Invoice 5 is not among these five, so the bookmark can be used only after the filter is
    // lifted. Going to it here would raise the error the next test expects.
    EXPECT_THAT(Walk(invoices_, "InvoiceId"), ElementsAre(6, 1, 7, 10, 4));
    invoices_.SetFilter("");
    invoices_.SetFiltered(false);
    // The Amount order is still set: the bookmark was taken in the default order and must work in
    // this one.
    invoices_.GotoBookmark(mark);
    EXPECT_EQ(invoices_.FieldByName("InvoiceId")->AsInteger(), 5);
    // An empty list of index fields brings the table's default order back.
    invoices_.SetIndexFieldNames("");
    EXPECT_THAT(Walk(invoices_, "InvoiceId"), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
}

TEST_F(Walking, BookmarkOfARecordTheFilterNowHidesFails)
{
    invoices_.Open();
    invoices_.Next();  // invoice 2, quantity 2
    TBookmark mark = invoices_.GetBookmark();
    invoices_.SetFilter("Quantity > 5");
    invoices_.SetFiltered(true);
    // Invoice 2 has quantity 2 and fails the filter, so the lookup must raise an error and not
    // settle on a neighbour.
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { invoices_.GotoBookmark(mark); }),
        HasSubstr("Invoices: the bookmarked record is no longer in the dataset"));
    // After the failure the dataset is on invoice 1, the first record that passes the filter.
    EXPECT_EQ(invoices_.FieldByName("InvoiceId")->AsInteger(), 1);
}

// Sources without a rowid: a view (SQLite gives NULL as the rowid of each of its rows), a
// view whose rows repeat, a table WITHOUT ROWID (its primary key tells rows apart) and a
// table with a column of its own named rowid.
TEST_F(Walking, BookmarkWithoutARowidFindsItsRecordInAnyOrder)
{
    // Record 3 of Lines in key order is (2, 1, 'e'). In Tags the column named rowid holds 'x' in
    // all four rows, so a lookup through that name would stop at the first row, 'b', when 'c' was
    // marked.
    db_->ExecuteScript("CREATE TABLE Lines (InvoiceId INTEGER, LineNo INTEGER, Item VARCHAR(10), "
                       "PRIMARY KEY (InvoiceId, LineNo)) WITHOUT ROWID;"
                       "INSERT INTO Lines VALUES (1, 1, 'd'), (1, 2, 'b'), (2, 1, 'e'), (2, 2, 'a'), (3, 1, 'c');"
                       "CREATE VIEW Cities3 AS SELECT City FROM Sales;"
                       "CREATE TABLE Tags (rowid TEXT, Name TEXT);"
                       "INSERT INTO Tags VALUES ('x', 'b'), ('x', 'a'), ('x', 'c'), ('x', 'd')");
    struct Case {
        const char* table;
        const char* field;     // what record 3 is recognised by
        const char* expected;  // its value on record 3
        const char* runOrder;  // the order a report imposes in between
        const char* order;     // the order the record is looked up in
        std::int64_t recNo;    // where the record is in that order
    };
    // The record number depends on the lookup order. In Lines, 'e' is third by key, but ordered by
    // Item the rows run a, b, c, d, e and it is fifth. An empty order means the source's own.
    for (const Case& c :
        {Case{"Sales", "InvoiceId", "3", "Amount", "", 3}, Case{"Sales", "InvoiceId", "3", "Country;City", "Amount", 3},
            Case{"Cities3", "City", "Chicago", "City", "", 3}, Case{"Lines", "Item", "e", "Item", "", 3},
            Case{"Lines", "Item", "e", "InvoiceId", "Item", 5}, Case{"Tags", "Name", "c", "Name", "", 3}}) {
        SCOPED_TRACE(std::string(c.table) + " looked up in the order '" + c.order + "'");
        TTable table(nullptr);
        table.SetName("Table");
        table.SetDatabase(db_.get());
        table.SetTableName(c.table);
        table.Open();
        table.Next();
        table.Next();
        // Fatal, because the bookmark proves nothing unless the walk starts from the expected
        // third record.
        ASSERT_EQ(table.FieldByName(c.field)->AsString(), c.expected);
        TBookmark mark = table.GetBookmark();
        // Both changes happen while the table is open and after the bookmark was taken, so the
        // mark has to outlive two reorderings.
        table.SetIndexFieldNames(c.runOrder);
        table.SetIndexFieldNames(c.order);
        table.GotoBookmark(mark);
        EXPECT_EQ(table.FieldByName(c.field)->AsString(), c.expected);
        EXPECT_EQ(table.RecNo(), c.recNo);
    }

    // A record the filter now hides is not there, rather than the first one that is.
    TTable sales(nullptr);
    sales.SetName("Sales");
    sales.SetDatabase(db_.get());
    sales.SetTableName("Sales");
    sales.Open();
    sales.Next();
    sales.Next();
    // Record 3 of the view is not one of the Argentine sales, so the filter set next removes it.
    TBookmark mark = sales.GetBookmark();
    sales.SetFilter("Country = 'Argentina'");
    sales.SetFiltered(true);
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { sales.GotoBookmark(mark); }),
        HasSubstr("Sales: the bookmarked record is no longer in the dataset"));
}

TEST_F(Walking, IndexFieldNamesAndIndexNameOrderTheRecords)
{
    customers_.SetIndexFieldNames("CityId;Name");
    customers_.Open();
    EXPECT_THAT(Walk(customers_, "CustomerId"), ElementsAre(2, 3, 4, 6, 1, 5));
    // Spaces around the names and their case do not matter: the order is the same as above.
    customers_.SetIndexFieldNames(" cityid ; NAME ");
    EXPECT_THAT(Walk(customers_, "CustomerId"), ElementsAre(2, 3, 4, 6, 1, 5));
    // A named index keeps its own direction; NULL sorts as the smallest value.
    customers_.SetIndexName("CustomersByLimit");
    // The index name and the index fields exclude each other, so setting one clears the other. The
    // check after SetIndexFieldNames below shows the same the other way round.
    EXPECT_EQ(customers_.IndexFieldNames(), "");
    EXPECT_THAT(Walk(customers_, "CustomerId"), ElementsAre(4, 1, 2, 5, 6, 3));
    customers_.SetIndexFieldNames("Name");
    EXPECT_EQ(customers_.IndexName(), "");
    // Customer 6, Galicia Pesca, comes before customer 5, O'Brien & Sons.
    EXPECT_THAT(Walk(customers_, "CustomerId"), ElementsAre(1, 2, 3, 4, 6, 5));
}

TEST_F(Walking, FilterWithIndexOrder)
{
    customers_.SetFilter("Active = True");
    customers_.SetFiltered(true);
    customers_.SetIndexFieldNames("Name");
    customers_.Open();
    // This is the Name order without customer 3, the only one who is not active. The count follows
    // the filter too: five of six.
    EXPECT_THAT(Walk(customers_, "CustomerId"), ElementsAre(1, 2, 4, 6, 5));
    EXPECT_EQ(customers_.RecordCount(), 5);
}

TEST_F(Walking, BadIndexSettingsAreRefusedAndChangeNothing)
{
    customers_.Open();
    // Moves off the first record, so that the check below can tell a kept position from a reopened
    // table, which would show customer 1.
    customers_.Next();
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { customers_.SetIndexFieldNames("Name;Nope"); }),
        HasSubstr("Customers: index field 'Nope' not found in table 'Customers'"));
    // The text after the semicolon is looked up as a field name and refused, so it does not reach
    // the database as SQL.
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { customers_.SetIndexFieldNames("Name; DROP TABLE Invoices"); }),
        HasSubstr("index field 'DROP TABLE Invoices' not found"));
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { customers_.SetIndexFieldNames("Name;;CityId"); }),
        HasSubstr("has an empty field name"));
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { customers_.SetIndexName("Nope"); }),
        HasSubstr("index 'Nope' not found in table 'Customers'"));
    // After four refusals the settings are still empty, the table is open and customer 2 is still
    // current.
    EXPECT_EQ(customers_.IndexFieldNames(), "");
    EXPECT_EQ(customers_.IndexName(), "");
    EXPECT_TRUE(customers_.Active());
    EXPECT_EQ(customers_.FieldByName("CustomerId")->AsInteger(), 2);

    // Set while closed, the name is checked at Open, which then fails and can be retried.
    customers_.Close();
    // No error comes here, unlike on an open table, where an unknown field is refused at once.
    customers_.SetIndexFieldNames("Nope");
    EXPECT_THROW(customers_.Open(), EDatabaseError);
    EXPECT_FALSE(customers_.Active());
    customers_.SetIndexFieldNames("Name");
    customers_.Open();
    EXPECT_EQ(customers_.FieldByName("CustomerId")->AsInteger(), 1);
}

TEST_F(Walking, QueryWithParametersFilterAndBookmark)
{
    TQuery query(nullptr);
    query.SetName("Query1");
    query.SetDatabase(db_.get());
    // Of the three names after a colon only :from counts: one is in an SQL comment, one inside
    // quotes. The line break is needed, because it ends the comment; without it the WHERE clause
    // would be part of it.
    query.SetSQL("SELECT InvoiceId, Amount, Quantity FROM Invoices -- :comment is no parameter\n"
                 "WHERE InvoiceDate >= :from AND Notes <> ':text' ORDER BY InvoiceId");
    ASSERT_EQ(query.ParamCount(), 1);
    // A parameter without a value stops Open before any record is read and leaves the query
    // closed.
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.Open(); }), HasSubstr("Query1: no value for parameter 'from'"));
    EXPECT_FALSE(query.Active());
    // Parameter names ignore case: FROM finds :from.
    query.ParamByName("FROM").SetAsDate(EncodeDate(2024, 3, 1));
    query.Open();
    EXPECT_THAT(Walk(query, "InvoiceId"), ElementsAre(5, 6, 8, 9, 10));
    EXPECT_EQ(query.RecordCount(), 5);

    // The filter works on top of the query's own WHERE clause and takes effect while the query is
    // open. Invoice 10 drops out and the count falls from 5 to 4.
    query.SetFilter("Quantity < 20");
    query.SetFiltered(true);
    EXPECT_THAT(Walk(query, "InvoiceId"), ElementsAre(5, 6, 8, 9));
    EXPECT_EQ(query.RecordCount(), 4);
    query.First();
    // Two steps from invoice 5 reach invoice 8, the third of 5, 6, 8, 9. Its record number is
    // therefore counted among the filtered records.
    query.Next();
    query.Next();
    TBookmark mark = query.GetBookmark();
    while (!query.Eof())
        query.Next();
    query.GotoBookmark(mark);
    EXPECT_EQ(query.FieldByName("InvoiceId")->AsInteger(), 8);
    EXPECT_EQ(query.RecNo(), 3);

    EXPECT_THAT(
        MessageOf<EDatabaseError>([&] { query.ParamByName("to"); }), HasSubstr("Parameter 'to' not found in Query1"));
}

TEST_F(Walking, QueryParametersAreValuesNotSql)
{
    TQuery query(nullptr);
    query.SetDatabase(db_.get());
    query.SetSQL("SELECT CustomerId FROM Customers WHERE Name = :name");
    // Pasted into the statement, this text would make the condition true for every customer. Bound
    // as a value, it is compared whole and matches no name.
    query.ParamByName("name").SetAsString("x' OR '1'='1");
    query.Open();
    EXPECT_TRUE(query.IsEmpty());
    query.Close();
    // The query is closed, given a new value and opened again with its SQL unchanged. The
    // apostrophe needs no doubling in a bound value.
    query.ParamByName("name").SetAsString("O'Brien & Sons");
    query.Open();
    EXPECT_THAT(Walk(query, "CustomerId"), ElementsAre(5));
    query.Close();

    // New SQL brings its own parameters, so :id can be found and :name is no longer needed.
    query.SetSQL("UPDATE Customers SET Visits = Visits + 1 WHERE CustomerId = :id");
    query.ParamByName("id").SetAsInteger(5);
    // ExecSQL returns the number of rows changed, here the one customer with id 5.
    EXPECT_EQ(query.ExecSQL(), 1);
    // A statement that returns no records cannot be opened, and the message points to ExecSQL.
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.Open(); }), HasSubstr("use ExecSQL"));
}

TEST_F(Walking, AQuerysCountIsTheRecordsItsWalkYields)
{
    // The database counts over the statement itself; whatever the statement's shape, the
    // count must be the number of records the walk then yields, and stay so when it walks
    // again from the start.
    struct TCase {
        const char* sql;
        std::int64_t from;  // the value of :from, where the statement has it
        std::int64_t records;
    };
    const TCase cases[] = {
        {"SELECT InvoiceId FROM Invoices", 0, 10},
        {"SELECT InvoiceId FROM Invoices;", 0, 10},
        {"SELECT InvoiceId FROM Invoices -- a trailing comment", 0, 10},
        {"SELECT InvoiceId FROM Invoices /* a block */ ;  ", 0, 10},
        {"SELECT InvoiceId FROM Invoices WHERE InvoiceId > :from AND InvoiceId <> :from + 2", 4, 5},
        {"SELECT InvoiceId FROM Invoices WHERE InvoiceId > :from", 100, 0},
        {"SELECT InvoiceId FROM Invoices ORDER BY Amount DESC LIMIT 3 OFFSET 8", 0, 2},
        {"SELECT CustomerId AS InvoiceId, COUNT(*) FROM Invoices GROUP BY CustomerId", 0, -1},
        {"WITH RECURSIVE n(InvoiceId) AS (SELECT 1 UNION ALL SELECT InvoiceId + 1 FROM n WHERE InvoiceId < :from) "
         "SELECT InvoiceId FROM n",
            7, 7},
        {"SELECT InvoiceId FROM Invoices i JOIN Customers c ON c.CustomerId = i.CustomerId WHERE c.Name LIKE 'A%'", 0,
            -1},
        // No subquery can hold a pragma: the count walks the statement instead.
        {"PRAGMA table_info(Invoices)", 0, 6},
    };
    for (const TCase& c : cases) {
        TQuery query(nullptr);
        query.SetDatabase(db_.get());
        query.SetSQL(c.sql);
        if (query.ParamCount() > 0)
            query.ParamByName("from").SetAsInteger(c.from);
        query.Open();
        const char* field = query.FindField("InvoiceId") ? "InvoiceId" : "cid";
        const std::int64_t count = query.RecordCount();
        const auto walked = static_cast<std::int64_t>(Walk(query, field).size());
        EXPECT_EQ(count, walked) << c.sql;
        if (c.records >= 0) {
            EXPECT_EQ(walked, c.records) << c.sql;
        }
        EXPECT_EQ(static_cast<std::int64_t>(Walk(query, field).size()), walked) << c.sql;
        EXPECT_EQ(query.IsEmpty(), walked == 0) << c.sql;
    }

    // A filter in memory counts what it lets through; new values of the parameters count anew.
    TQuery query(nullptr);
    query.SetDatabase(db_.get());
    query.SetSQL("SELECT InvoiceId, Quantity FROM Invoices WHERE InvoiceId >= :from");
    query.ParamByName("from").SetAsInteger(3);
    query.SetFilter("Quantity < 20");
    query.SetFiltered(true);
    query.Open();
    EXPECT_EQ(query.RecordCount(), static_cast<std::int64_t>(Walk(query, "InvoiceId").size()));
    query.Close();
    query.SetFiltered(false);
    query.ParamByName("from").SetAsInteger(9);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_THAT(Walk(query, "InvoiceId"), ElementsAre(9, 10));
}

TEST_F(Walking, DisableControlsIsCounted)
{
    // Two disables need two enables, so the controls are still disabled after the first one. The
    // third, surplus enable must not upset the state.
    invoices_.DisableControls();
    invoices_.DisableControls();
    invoices_.EnableControls();
    EXPECT_TRUE(invoices_.ControlsDisabled());
    invoices_.EnableControls();
    invoices_.EnableControls();
    EXPECT_FALSE(invoices_.ControlsDisabled());
}

TEST_F(Walking, ValuesTakenFromARecordKeepTheirTextAsTheWalkGoesOn)
{
    // The walk reuses its row buffers; a value a report took must not change with them.
    // Names of other lengths and non-ASCII text, memos null, empty and filled in turn.
    customers_.Open();
    std::vector<QVariant> names, notes;
    for (customers_.First(); !customers_.Eof(); customers_.Next()) {
        // The value is kept while the walk moves on, which is what would expose a text still
        // pointing into a row buffer.
        names.push_back(customers_.FieldByName("Name")->Value());
        notes.push_back(customers_.FieldByName("Notes")->Value());
    }
    // Fatal, because the notes are read by index below.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_THAT(names,
        ElementsAre(QString("Acme Tools"), QString::fromUtf8("Año Nuevo S.A."), QString("Barraca Sur"),
            QString("Castilla Foods"), QString("O'Brien & Sons"), QString("Galicia Pesca")));
    EXPECT_EQ(notes[0], QString("Pays on time."));
    EXPECT_EQ(notes[1], QString("Prefers e-mail.\r\nClosed in January."));
    // A null memo gives an invalid QVariant, while customer 4's empty memo gives a valid, empty
    // string. The walk must keep the two apart.
    EXPECT_FALSE(notes[2].isValid());
    EXPECT_EQ(notes[3], QString(""));
    EXPECT_EQ(notes[4], QString("Quote: \"net 30\"."));
    customers_.First();
    customers_.Next();
    customers_.Next();
    // The same records read again after First: customer 3's memo is null, and customer 4's, one
    // step on, is empty but not null.
    EXPECT_TRUE(customers_.FieldByName("Notes")->IsNull());
    customers_.Next();
    EXPECT_FALSE(customers_.FieldByName("Notes")->IsNull());
    EXPECT_EQ(customers_.FieldByName("Name")->AsString(), "Castilla Foods");
}

TEST_F(Walking, EachValueOfAColumnReadsAsStoredWhateverTheRecordBeforeLastHeld)
{
    // Rows come in two buffers taken in turn: every change of kind in one buffer (null to
    // null, empty text to null, text, number and back) must read as the row stores it.
    db_->Open();
    // V has no declared type, so SQLite keeps each value as the kind it was inserted as.
    db_->ExecSQL("CREATE TABLE Mixed (Id INTEGER PRIMARY KEY, V)");
    // Odd rows share one buffer and even rows the other. The first sees null, null, 'x', null,
    // 2.5, null and the second null, '', null, 7, null, 'Año', so each buffer goes from null to a
    // value and back.
    db_->ExecSQL("INSERT INTO Mixed (Id, V) VALUES (1, NULL), (2, NULL), (3, NULL), (4, ''), (5, 'x'), (6, NULL), "
                 "(7, NULL), (8, 7), (9, 2.5), (10, NULL), (11, NULL), (12, 'Año')");
    TTable mixed(nullptr);
    mixed.SetDatabase(db_.get());
    mixed.SetTableName("Mixed");
    mixed.Open();
    std::vector<std::string> seen;
    for (mixed.First(); !mixed.Eof(); mixed.Next()) {
        const TField& v = *mixed.FieldByName("V");
        // Values are quoted and nulls are not, so an empty text shows as '' and cannot pass for a
        // null.
        seen.push_back(v.IsNull() ? "null" : "'" + v.AsString() + "'");
    }
    EXPECT_THAT(seen,
        ElementsAre("null", "null", "null", "''", "'x'", "null", "null", "'7'", "'2.5'", "null", "null", "'Año'"));
}

TEST_F(Walking, TextsReadAndWriteAsQtCodesThemWhateverTheBufferHeldBefore)
{
    // SQLite keeps any bytes as text. Well-formed UTF-8 of one to four bytes a character,
    // after longer and shorter texts in the same buffer, and malformed sequences (a lone
    // continuation byte, a cut sequence, overlong forms, a surrogate, beyond U+10FFFF),
    // which must read as Qt's decoder replaces them.
    const char* const texts[] = {"plain ASCII text", "ñ", "Año Nuevo", "€ 12", "\xF0\x9F\x96\xA8 printer", "x",
        "\xEF\xBB\xBF"
        "bom",
        "", "\x80", "ab\xC3", "\xE2\x82", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xF8\x88\x80\x80\x80", "caf\xC3\xA9 \xFF", "Año", "A long text again with ñ and €",
        // About the blocks ASCII is read in (8 and 16 bytes, the last one overlapping), with
        // a character beyond ASCII at either end of one.
        "1234567", "12345678", "123456789", "fifteen bytes..", "sixteen bytes...", "seventeen bytes..",
        "thirty-three bytes of plain text.", "abcdefghijklmnoñ", "ñabcdefghijklmnopqrstu", "abcdefghñ",
        "twenty ASCII bytes, \xFF", "ab"};
    db_->Open();
    db_->ExecSQL("CREATE TABLE Bytes (Id INTEGER PRIMARY KEY, T TEXT)");
    std::vector<QString> expected;
    for (const char* text : texts) {
        QByteArray hex = QByteArray(text).toHex();
        db_->ExecSQL("INSERT INTO Bytes (T) VALUES (CAST(x'" + hex.toStdString() + "' AS TEXT))");
        expected.push_back(QString::fromUtf8(text));
    }
    TTable bytes(nullptr);
    bytes.SetDatabase(db_.get());
    bytes.SetTableName("Bytes");
    bytes.Open();
    std::size_t i = 0;
    for (bytes.First(); !bytes.Eof(); bytes.Next(), ++i) {
        ASSERT_LT(i, expected.size());
        const QVariant& value = bytes.FieldByName("T")->RawValue();
        EXPECT_EQ(value.toString(), expected[i]) << "text " << i;
        EXPECT_EQ(value.toString().size(), expected[i].size()) << "text " << i;
        // And back to UTF-8 as Qt's encoder writes it.
        EXPECT_EQ(bytes.FieldByName("T")->AsString(), expected[i].toUtf8().toStdString()) << "text " << i;
    }
    EXPECT_EQ(i, expected.size());
}

class LargeTable : public SalesFixture {
protected:
    // Overrides the number of invoices the fixture fills in, so that this test alone pays for the
    // large table.
    std::int64_t Invoices() const override { return 100000; }
};

TEST_F(LargeTable, HundredThousandRowsWalkCountAndBookmark)
{
    TTable table(nullptr);
    table.SetDatabase(db_.get());
    table.SetTableName("Invoices");
    table.SetIndexName("InvoicesByDate");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 100000);
    std::int64_t rows = 0;
    std::string lastDate;
    TBookmark middle;
    for (table.First(); !table.Eof(); table.Next()) {
        // ISO dates compare as text in date order, and the empty starting value is below any of
        // them. A row out of index order therefore fails at the row itself.
        std::string date = table.FieldByName("InvoiceDate")->Value().toDate().toString(Qt::ISODate).toStdString();
        ASSERT_LE(lastDate, date);
        lastDate = date;
        // Taken in the middle of the walk, so the lookup below has to reach far into the index
        // order.
        if (++rows == 50000)
            middle = table.GetBookmark();
    }
    EXPECT_EQ(rows, 100000);
    // Moves to the bookmark and reads the id there. No fixed id is expected: the record number is
    // checked, and a second lookup from the first record must give the same id.
    const std::int64_t id = [&] {
        table.GotoBookmark(middle);
        return table.FieldByName("InvoiceId")->AsInteger();
    }();
    EXPECT_EQ(table.RecNo(), 50000);
    table.First();
    table.GotoBookmark(middle);
    EXPECT_EQ(table.FieldByName("InvoiceId")->AsInteger(), id);
}

}  // namespace
