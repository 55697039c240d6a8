// Field types as the schema declares them, as a query's result gives them, and as a
// memory dataset defines them.
#include "SalesFixture.h"

#include "platform/data/FieldTypeMapping.h"
#include "platform/data/TMemDataSet.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

using ::testing::ElementsAre;

namespace {

// One row of the mapping table. The expected size is 0 unless the declaration gives a text length.
struct DeclaredCase {
    const char* declared;
    TFieldType type;
    int size;
};

// The names show what the mapping must tolerate: either letter case, doubled spaces inside a name,
// and spaces around the parentheses. A number in parentheses becomes the size for text types
// alone: VARCHAR(40) gives 40, while NUMERIC(10,2) gives 0 because its numbers are precision and
// scale.
TEST(FieldTypeMapping, DeclaredTypeNames)
{
    const DeclaredCase cases[] = {
        {"INTEGER", ftInteger, 0},
        {"int", ftInteger, 0},
        {"MEDIUMINT", ftInteger, 0},
        {"SMALLINT", ftSmallint, 0},
        {"int2", ftSmallint, 0},
        {"WORD", ftWord, 0},
        {"AUTOINC", ftAutoInc, 0},
        {"BIGINT", ftLargeint, 0},
        {"BOOLEAN", ftBoolean, 0},
        {"bool", ftBoolean, 0},
        {"REAL", ftFloat, 0},
        {"double precision", ftFloat, 0},
        {"NUMERIC(10,2)", ftFloat, 0},
        {"CURRENCY", ftCurrency, 0},
        {"money", ftCurrency, 0},
        {"DATE", ftDate, 0},
        {"TIME", ftTime, 0},
        {"time without time zone", ftTime, 0},
        {"DATETIME", ftDateTime, 0},
        {"TIMESTAMP", ftDateTime, 0},
        {"timestamp  without time zone", ftDateTime, 0},
        {"TEXT", ftString, 0},
        {"VARCHAR(40)", ftString, 40},
        {"character varying ( 12 )", ftString, 12},
        {"CHAR(2)", ftString, 2},
        {"MEMO", ftMemo, 0},
        {"CLOB", ftMemo, 0},
        {"BLOB", ftBlob, 0},
        {"bytea", ftBlob, 0},
        {"", ftUnknown, 0},
        {"GEOMETRY", ftUnknown, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 exposes a mapping that forgets to write the size; a start of 0 would hide
        // that in the rows that expect 0.
        int size = -1;
        EXPECT_EQ(FieldTypeFromDeclaredType(c.declared, &size), c.type) << c.declared;
        EXPECT_EQ(size, c.size) << c.declared;
    }
}

using FieldTypes = SalesFixture;

TEST_F(FieldTypes, TableFieldsComeFromTheSchemaInOrder)
{
    TTable table(nullptr);
    table.SetDatabase(db_.get());
    table.SetTableName("Customers");
    table.Open();
    // Pairs are collected in field order and compared in that order, so a field that moves fails
    // the test just as a wrong type does.
    std::vector<std::pair<std::string, TFieldType>> got;
    for (TField* f : table.FieldList())
        got.emplace_back(f->FieldName(), f->DataType());
    EXPECT_THAT(got,
        ElementsAre(std::pair<std::string, TFieldType>{"CustomerId", ftAutoInc},
            std::pair<std::string, TFieldType>{"Name", ftString},
            std::pair<std::string, TFieldType>{"CityId", ftInteger},
            std::pair<std::string, TFieldType>{"Active", ftBoolean},
            std::pair<std::string, TFieldType>{"CreditLimit", ftCurrency},
            std::pair<std::string, TFieldType>{"Discount", ftFloat},
            std::pair<std::string, TFieldType>{"Since", ftDate}, std::pair<std::string, TFieldType>{"CallTime", ftTime},
            std::pair<std::string, TFieldType>{"LastVisit", ftDateTime},
            std::pair<std::string, TFieldType>{"Branch", ftSmallint},
            std::pair<std::string, TFieldType>{"Visits", ftWord}, std::pair<std::string, TFieldType>{"Notes", ftMemo},
            std::pair<std::string, TFieldType>{"Logo", ftBlob}));
    // The lookup ignores letter case, yet the display label checked below keeps the spelling of
    // the schema, "Name".
    TField* name = table.FieldByName("name");
    EXPECT_EQ(name->Size(), 50);
    // With no width set by hand, a text field is as wide as its declared length, here 50.
    EXPECT_EQ(name->DisplayWidth(), 50);
    EXPECT_EQ(name->Alignment(), taLeftJustify);
    EXPECT_EQ(table.FieldByName("CreditLimit")->Alignment(), taRightJustify);
    EXPECT_TRUE(table.FieldByName("CreditLimit")->Currency());
    EXPECT_FALSE(table.FieldByName("Discount")->Currency());
    EXPECT_EQ(name->DisplayLabel(), "Name");

    // A plain INTEGER PRIMARY KEY is a rowid, not a counter.
    TTable cities(nullptr);
    cities.SetDatabase(db_.get());
    cities.SetTableName("Cities");
    cities.Open();
    // CustomerId in Customers is ftAutoInc, so a mapping that took each integer primary key for a
    // counter would fail here.
    EXPECT_EQ(cities.FieldByName("CityId")->DataType(), ftInteger);
    EXPECT_EQ(cities.FieldByName("Population")->DataType(), ftLargeint);
}

TEST_F(FieldTypes, KindsAsTheReportsTellThemApart)
{
    struct Kind {
        TFieldType type;
        bool integer, floating;
    };
    // Both flags false is a valid outcome. Dates belong there although AsFloat can read them: the
    // flags describe the kind of field, not whether a conversion exists.
    const Kind kinds[] = {{ftSmallint, true, false}, {ftInteger, true, false}, {ftWord, true, false},
        {ftAutoInc, true, false}, {ftLargeint, true, false}, {ftFloat, false, true}, {ftCurrency, false, true},
        {ftString, false, false}, {ftBoolean, false, false}, {ftDate, false, false}, {ftMemo, false, false}};
    for (const auto& k : kinds) {
        EXPECT_EQ(IsIntegerType(k.type), k.integer) << FieldTypeName(k.type);
        EXPECT_EQ(IsFloatType(k.type), k.floating) << FieldTypeName(k.type);
    }
}

TEST_F(FieldTypes, QueryColumnsTakeTheirTableColumnsTypes)
{
    TQuery query(nullptr);
    query.SetDatabase(db_.get());
    // The query mixes plain columns, which can be traced to a table column and take its type, with
    // two expressions that have no column behind them. Quarter therefore comes out as ftFloat
    // although Amount is ftCurrency, and the window count as ftInteger.
    query.SetSQL("SELECT i.InvoiceId, i.InvoiceDate, i.Amount, i.Quantity, i.Notes, c.Name, c.Active, "
                 "i.Amount / 4.0 AS Quarter, count(*) OVER () AS Total FROM Invoices i "
                 "JOIN Customers c ON c.CustomerId = i.CustomerId ORDER BY i.InvoiceId");
    query.Open();
    std::vector<TFieldType> types;
    for (TField* f : query.FieldList())
        types.push_back(f->DataType());
    EXPECT_THAT(
        types, ElementsAre(ftAutoInc, ftDate, ftCurrency, ftSmallint, ftMemo, ftString, ftBoolean, ftFloat, ftInteger));
    // The declared length travels with the type, through the join and the table alias.
    EXPECT_EQ(query.FieldByName("Name")->Size(), 50);
    // The first invoice's amount is 1250, and 1250 / 4.0 = 312.5. Dividing by a plain 4 could give
    // 312, as SQLite divides two integers without a fraction. The result is exact in binary, so
    // comparing for equality is sound.
    EXPECT_EQ(query.FieldByName("Quarter")->AsFloat(), 312.5);
}

TEST(MemoryFieldTypes, EveryTypeCanBeDefined)
{
    TMemDataSet mem(nullptr);
    const TFieldType all[] = {ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftDate, ftTime,
        ftDateTime, ftBlob, ftMemo, ftAutoInc, ftLargeint};
    // Field names are built from the type names, so ftString becomes "FString", which the lookups
    // below rely on. Just the text field is given a size; the others pass 0.
    for (TFieldType t : all)
        mem.AddField(std::string("F") + std::string(FieldTypeName(t)), t, t == ftString ? 12 : 0);
    mem.Open();
    // This check is fatal on purpose: the loop after it indexes 14 fields.
    ASSERT_EQ(mem.FieldCount(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(mem.Fields(i)->DataType(), all[i]);
    EXPECT_EQ(mem.FieldByName("FString")->DisplayWidth(), 12);
    EXPECT_TRUE(mem.IsEmpty());
    EXPECT_TRUE(mem.Eof());
    // With no record to stand on, a field reads as null instead of failing.
    EXPECT_TRUE(mem.FieldByName("FInteger")->IsNull());
}

}  // namespace
