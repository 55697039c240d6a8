// The data components as components: property tables for form files, references to
// the connection, notifications when a database or a field goes away, and the memory
// dataset's rows.
#include "SalesFixture.h"

#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/data/TMemDataSet.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

#include <QDate>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Holds a field as a report column holds its DataField.
class FieldHolder : public TComponent {
public:
    using TComponent::TComponent;
    // Not owned; the dataset owns its fields and may destroy them when it is opened on another
    // table.
    TField* field = nullptr;
    void Hold(TField* f)
    {
        field = f;
        // The holder has no owner in common with the field, so it must ask to be told.
        f->FreeNotification(this);
    }
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        // If Hold was called again with another field, a late notice from the earlier field does
        // not match and leaves the current one alone.
        if (op == opRemove && c == field)
            field = nullptr;
    }
};

std::vector<std::string> Published(const TClassInfo& info)
{
    // Takes the properties the class declares itself, in their declared order; inherited ones such
    // as Tag stay out of the lists compared below.
    std::vector<std::string> names;
    for (const TPropInfo& p : info.OwnProperties())
        names.push_back(p.name);
    return names;
}

using Components = SalesFixture;

TEST_F(Components, RegisteredWithTheirPublishedProperties)
{
    for (const char* name : {"TDatabase", "TTable", "TQuery", "TMemDataSet", "TField"})
        EXPECT_NE(FindClass(name), nullptr) << name;
    EXPECT_THAT(Published(TTable::StaticClass()),
        ElementsAre("Database", "TableName", "IndexFieldNames", "IndexName", "Filter", "Filtered", "Active"));
    EXPECT_THAT(Published(TQuery::StaticClass()), ElementsAre("Database", "SQL", "Filter", "Filtered", "Active"));
    EXPECT_THAT(Published(TDatabase::StaticClass()),
        ElementsAre("DriverName", "DatabaseName", "HostName", "Port", "UserName", "ConnectOptions", "CreateIfMissing",
            "Connected"));
    // Property names, like class names, are found whatever their letter case.
    const TPropInfo* database = TTable::StaticClass().FindProperty("database");
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->kind, TPropKind::Reference);
    // A reference property checks the type of its target, so a form file cannot link a table to
    // something that is not a database: db_ is accepted, a dataset is refused.
    EXPECT_TRUE(database->accepts(db_.get()));
    TMemDataSet other(nullptr);
    EXPECT_FALSE(database->accepts(&other));
}

TEST_F(Components, BuiltThroughThePropertyTablesAsAFormReaderWould)
{
    TComponent form(nullptr);
    const TClassInfo* databaseClass = FindClass("TDatabase");
    const TClassInfo* tableClass = FindClass("TTable");
    // Create() returns the factory function, and the second pair of parentheses calls it with the
    // owner.
    TComponent* database = databaseClass->Create()(&form);
    TComponent* table = tableClass->Create()(&form);
    database->SetName("SalesDb");
    table->SetName("Invoices");
    // Properties arrive while loading; Active and Connected take effect in Loaded.
    database->SetLoading(true);
    // Both components are marked as loading before a property is set, so the order in which the
    // properties arrive does not matter.
    table->SetLoading(true);
    databaseClass->FindProperty("DatabaseName")->set(*database, TPropValue(path_));
    databaseClass->FindProperty("Connected")->set(*database, TPropValue(true));
    tableClass->FindProperty("TableName")->set(*table, TPropValue(std::string("Invoices")));
    tableClass->FindProperty("IndexFieldNames")->set(*table, TPropValue(std::string("Amount")));
    tableClass->FindProperty("Active")->set(*table, TPropValue(true));
    // Set last on purpose in this sequence: Active is already true while the table has no database
    // yet, which works only because opening is put off.
    tableClass->FindProperty("Database")->set(*table, TPropValue(database));
    EXPECT_FALSE(static_cast<TTable*>(table)->Active());
    database->SetLoading(false);
    table->SetLoading(false);
    // The database is loaded first, so its connection is there when the table opens in its own
    // Loaded.
    database->Loaded();
    table->Loaded();
    auto* t = static_cast<TTable*>(table);
    EXPECT_TRUE(t->Active());
    // The table is ordered by Amount, so the first record is the invoice with the smallest amount,
    // number 9, and not invoice 1.
    EXPECT_EQ(t->FieldByName("InvoiceId")->AsInteger(), 9);
    EXPECT_EQ(std::get<TComponent*>(tableClass->FindProperty("Database")->get(*table)), database);
    EXPECT_TRUE(tableClass->FindProperty("IndexFieldNames")->IsStored(*table));
    // Filtered still has its default and is left out of the form file, while the index fields set
    // above are kept.
    EXPECT_FALSE(tableClass->FindProperty("Filtered")->IsStored(*table));
}

TEST_F(Components, FormFileRoundTripKeepsTheConnectionReferencesAndOpensInLoaded)
{
    TComponent form(nullptr);
    form.SetName("SalesForm");
    auto* database = new TDatabase(&form);
    database->SetName("SalesDb");
    database->SetDatabaseName(path_);
    auto* table = new TTable(&form);
    table->SetName("Invoices");
    table->SetDatabase(database);
    table->SetTableName("Invoices");
    table->SetIndexFieldNames("Amount;InvoiceId");
    // The quotes inside the filter, one pair of them doubled, check that the form text escapes and
    // restores them exactly.
    table->SetFilter("Amount > 0 and Notes is null or Notes = 'it''s'");
    auto* query = new TQuery(&form);
    query->SetName("Totals");
    query->SetDatabase(database);
    query->SetSQL("select count(*) as N from Invoices where InvoiceId > :first");
    // Written while open, so that Active is stored and the copy opens once loaded.
    table->Open();
    const std::string text = WriteComponentToText(form);

    TComponent copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* copiedDb = dynamic_cast<TDatabase*>(copy.FindComponent("SalesDb"));
    auto* copiedTable = dynamic_cast<TTable*>(copy.FindComponent("Invoices"));
    auto* copiedQuery = dynamic_cast<TQuery*>(copy.FindComponent("Totals"));
    ASSERT_TRUE(copiedDb && copiedTable && copiedQuery) << text;
    // The references are resolved by name inside the copy. They must point to its own SalesDb, not
    // to the database of the form that was written.
    EXPECT_EQ(copiedTable->Database(), copiedDb);
    EXPECT_EQ(copiedQuery->Database(), copiedDb);
    EXPECT_EQ(copiedTable->Filter(), table->Filter());
    EXPECT_EQ(copiedTable->IndexFieldNames(), "Amount;InvoiceId");
    EXPECT_EQ(copiedQuery->SQL(), query->SQL());
    EXPECT_TRUE(copiedTable->Active());
    // Equal counts show that the copy is really open and reads through its own connection.
    EXPECT_EQ(copiedTable->RecordCount(), table->RecordCount());
    // Writing the copy gives the same text again, so nothing was lost or changed on the way,
    // including the properties not compared above.
    EXPECT_EQ(WriteComponentToText(copy), text);
}

TEST_F(Components, DestroyingTheDatabaseClosesAndUnlinksItsDatasets)
{
    auto* database = new TDatabase(nullptr);
    database->SetDatabaseName(path_);
    // Without a common owner, the table learns of the database's end only through the link made by
    // SetDatabase.
    TTable table(nullptr);
    table.SetDatabase(database);
    table.SetTableName("Invoices");
    table.Open();
    delete database;
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.Database(), nullptr);
    // With its database gone the table raises an error instead of using the old pointer.
    EXPECT_THROW(table.Open(), EDatabaseError);
    // TableName survived the loss of the database, so a new connection is enough to open the table
    // again.
    table.SetDatabase(db_.get());
    table.Open();
    EXPECT_TRUE(table.Active());
    // Closing the connection closes what reads through it.
    db_->Close();
    EXPECT_FALSE(table.Active());
}

TEST_F(Components, FieldsThatGoAwayTellWhoHoldsThem)
{
    TTable table(nullptr);
    table.SetDatabase(db_.get());
    table.SetTableName("Invoices");
    table.Open();
    FieldHolder holder(nullptr);
    // The field belongs to the table; the holder only registers for its removal.
    holder.Hold(table.FieldByName("Amount"));
    table.Close();
    EXPECT_NE(holder.field, nullptr);  // still the table's field
    // Another table has other fields, so the old ones are destroyed by the time it is open, and
    // the holder must have been told by then.
    table.SetTableName("Customers");
    table.Open();
    EXPECT_EQ(holder.field, nullptr);
}

TEST_F(Components, DatabaseSettingsAreFixedWhileConnected)
{
    db_->Open();
    // The change is refused, so an open connection and its DatabaseName cannot disagree.
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { db_->SetDatabaseName("other.db"); }),
        HasSubstr("cannot change DatabaseName while connected"));
    // rfind with position 0 matches only at the start, so this tests the prefix; what follows it
    // differs between databases.
    EXPECT_EQ(db_->ConnectionName().rfind("qmprint-database-", 0), 0u);
    TDatabase second(nullptr);
    // Two databases alive together need different connection names, or one could end up using the
    // other's connection.
    EXPECT_NE(second.ConnectionName(), db_->ConnectionName());
}

TEST(MemoryDataSet, RowsTheHostSupplies)
{
    TMemDataSet mem(nullptr);
    mem.SetName("Lines");
    mem.AddField("Id", ftInteger);
    mem.AddField("Item", ftString, 20);
    mem.AddField("Price", ftCurrency);
    mem.AddField("Delivered", ftDate);
    // Values are converted to the field's type when appended. The date comes as ISO text here, as
    // a QDate in the next row and as an EncodeDate number in the third; the price comes as a
    // number, a null and a text.
    mem.AppendRecord({1, "Bolts", 2.5, "2024-01-05"});
    mem.AppendRecord({2, QString::fromUtf8("Tuercas ñ"), QVariant(), QDate(2024, 2, 1)});
    mem.AppendRecord({3, "Washers", "0.10", EncodeDate(2024, 3, 1)});
    EXPECT_THAT(MessageOf<EConvertError>([&] {
        mem.AppendRecord({4, "Nuts", "cheap", QVariant()});
    }),
        HasSubstr("'cheap' cannot be stored in Currency field 'Price'"));
    // The text "four" is no integer, and the row after it has two values for four fields. The
    // first is a conversion error, the second a dataset error.
    EXPECT_THROW(mem.AppendRecord({"four", "Nuts", 1, QVariant()}), EConvertError);
    EXPECT_THROW(mem.AppendRecord({4, "Nuts"}), EDatabaseError);
    // None of the refused rows left anything behind, not even the values that were converted
    // before the bad one.
    EXPECT_EQ(mem.StoredRecordCount(), 3);
    // Field names are unique without regard to letter case, so "id" clashes with "Id".
    EXPECT_THROW(mem.AddField("id", ftString), EDatabaseError);

    mem.Open();
    // Fields can be added only while the dataset is closed; rows can be added at any time, as
    // shown further down.
    EXPECT_THROW(mem.AddField("Extra", ftString), EDatabaseError);
    EXPECT_EQ(mem.RecordCount(), 3);
    EXPECT_EQ(mem.FieldByName("Price")->DisplayText(), "$2.50");
    EXPECT_EQ(mem.FieldByName("Delivered")->Value(), QVariant(QDate(2024, 1, 5)));
    mem.Next();
    EXPECT_TRUE(mem.FieldByName("Price")->IsNull());
    EXPECT_EQ(mem.FieldByName("Item")->AsString(), "Tuercas ñ");
    // Marks record 2. The bookmark has to stay valid through the moves, the append and the change
    // of filter before it is used.
    TBookmark second = mem.GetBookmark();
    mem.Next();
    EXPECT_EQ(mem.FieldByName("Delivered")->AsDateTime(), EncodeDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(mem.FieldByName("Price")->AsFloat(), 0.1);

    // Appended while open: the walk and the count see it.
    mem.AppendRecord({4, "Nuts", 1, QVariant()});
    EXPECT_EQ(mem.RecordCount(), 4);
    EXPECT_THAT(Walk(mem, "Id"), ElementsAre(1, 2, 3, 4));

    // Prices are 2.5, null, 0.10 and 1, so record 3 is the one dropped. Record 2 stays only
    // through "is null", because a null price does not satisfy the comparison.
    mem.SetFilter("Price >= 1 or Price is null");
    mem.SetFiltered(true);
    EXPECT_THAT(Walk(mem, "Id"), ElementsAre(1, 2, 4));
    // RecordCount follows the filter and gives 3, although four rows are stored.
    EXPECT_EQ(mem.RecordCount(), 3);
    mem.GotoBookmark(second);
    EXPECT_EQ(mem.FieldByName("Id")->AsInteger(), 2);
    EXPECT_EQ(mem.RecNo(), 2);
}

}  // namespace
