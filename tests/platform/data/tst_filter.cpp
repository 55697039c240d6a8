// The filter language, on a table (run as SQL with bound values) and on a memory dataset
// holding the same rows (evaluated in memory): both must give the same records.
#include "SalesFixture.h"

#include "platform/data/TMemDataSet.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Prepares three datasets over the same customers. SetUp leaves the table and the query closed,
// because the tests decide whether a filter is set before or after opening.
class Filters : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        table_.SetName("Customers");
        table_.SetDatabase(db_.get());
        table_.SetTableName("Customers");
        query_.SetName("Query1");
        query_.SetDatabase(db_.get());
        // The order is fixed here because the tests compare the ids in reading order.
        query_.SetSQL("SELECT * FROM Customers ORDER BY CustomerId");
    }

    // A memory dataset with the fields and rows the table has now.
    void CopyToMemory()
    {
        // The copy is a snapshot, so rows inserted later are missing from it. It needs the table
        // closed and is meant to be called once in a test, as a second call would add the fields
        // and rows again.
        table_.Open();
        for (TField* f : table_.FieldList())
            memory_.AddField(f->FieldName(), f->DataType(), f->Size());
        for (table_.First(); !table_.Eof(); table_.Next()) {
            std::vector<QVariant> row;
            for (TField* f : table_.FieldList())
                row.push_back(f->Value());
            memory_.AppendRecord(row);
        }
        // Left closed, so that a test can set its filter before it opens the table.
        table_.Close();
    }

    std::vector<std::int64_t> Run(TDataSet& ds, const std::string& filter)
    {
        // Closing first means that a filter is judged by Open and not by the setter, so a bad one
        // fails in the same place on each dataset. It also lets a test call Run again after a
        // failure.
        ds.Close();
        ds.SetFilter(filter);
        ds.SetFiltered(true);
        ds.Open();
        return Walk(ds, "CustomerId");
    }

    // `count` terms `field op value` joined by `joint`.
    static std::string Chain(int count, const std::string& joint, const std::function<std::string(int)>& term)
    {
        std::string out;
        // The joint goes between terms and not before the first: three terms joined by " or " give
        // "a or b or c".
        for (int i = 0; i < count; ++i)
            out += (i ? joint : "") + term(i);
        return out;
    }

    TTable table_{nullptr};
    TMemDataSet memory_{nullptr};
    TQuery query_{nullptr};
};

// The ids are listed in reading order, and the comparison respects that order.
struct FilterCase {
    const char* filter;
    std::vector<std::int64_t> ids;
};

TEST_F(Filters, ValidFiltersGiveTheSameRowsInSqlAndInMemory)
{
    // Some rows fix rules that are easy to break. A null matches no comparison: customer 5 has no
    // discount, so "Discount < 0.06" leaves it out. A closing * matches by prefix, so 'A*' covers
    // "Acme Tools" and "Año Nuevo S.A.", and <> with it gives the others. Dates are read both as
    // 2020-01-01 and as 3/14/2019. Inside quotes a doubled quote stands for one.
    const FilterCase cases[] = {
        {"", {1, 2, 3, 4, 5, 6}},
        {"Name = 'Acme Tools'", {1}},
        {"CreditLimit > 2000", {1, 2, 4}},
        {"CreditLimit >= 500 and CreditLimit <= 2500", {2, 5, 6}},
        {"CreditLimit = 1200.75", {5}},
        {"Active = False", {3}},
        {"not Active = True", {3}},
        {"Active <> 'true'", {3}},
        {"Discount is null", {5}},
        {"Discount IS NOT NULL and Branch = 2", {2, 3}},
        {"not (Notes is null)", {1, 2, 4, 5, 6}},
        {"Discount < 0.06", {1, 2, 6}},
        {"Branch <> 2", {1, 4, 5, 6}},
        {"-1 < Branch", {1, 2, 3, 4, 5, 6}},
        {"CustomerId >= '4'", {4, 5, 6}},
        {"visits = 0", {3}},
        {"[Name] = 'Barraca Sur'", {3}},
        {"Name = 'C*'", {4}},
        {"Name <> 'A*'", {3, 4, 5, 6}},
        {"Name = 'Año*'", {2}},
        {"Name = '*'", {1, 2, 3, 4, 5, 6}},
        {"Name = 'O''Brien & Sons'", {5}},
        {"Name > 'B' and Name < 'D'", {3, 4}},
        {"Notes = 'Seasonal.'", {6}},
        {"Since < '2020-01-01'", {1, 3}},
        {"Since = '3/14/2019'", {1}},
        {"Since >= '2021-01-01' or CityId = 1", {2, 4, 5, 6}},
        {"LastVisit > '2024-05-01'", {1, 4}},
        {"LastVisit >= '2024-05-02 14:05'", {1, 4}},
        {"CallTime < '10:00'", {1, 5}},
        {"(CityId = 5 or CityId = 4) and not (Visits > 10)", {5}},
        {"CityId = 1 or CityId = 2 and Active = True", {2}},
        {"(CityId = 1 or CityId = 2) and Active = False", {3}},
        {"Branch = Visits", {}},
        {"1 = 1", {1, 2, 3, 4, 5, 6}},
        {"Name = 'x'' OR 1=1 --'", {}},
        {"Name = 'Robert''); DROP TABLE Customers; --'", {}},
    };
    // Has to come before the loop, since it opens the table without a filter and closes it again.
    CopyToMemory();
    for (const auto& c : cases) {
        EXPECT_THAT(Run(table_, c.filter), ElementsAreArray(c.ids)) << "table: " << c.filter;
        EXPECT_THAT(Run(memory_, c.filter), ElementsAreArray(c.ids)) << "memory: " << c.filter;
    }
    // One filter above carries the text of a DROP TABLE. It must have been compared as a name, not
    // run.
    EXPECT_THAT(db_->TableNames(), ::testing::Contains("Customers"));
}

TEST_F(Filters, TextThatLooksLikeSqlMatchesOnlyItself)
{
    db_->ExecSQL("INSERT INTO Customers (CustomerId, Name) VALUES (7, ?)", {QStringLiteral("x' OR 1=1 --")});
    db_->ExecSQL("INSERT INTO Customers (CustomerId, Name) VALUES (8, ?)", {QStringLiteral("a\"b; DELETE")});
    // Called after the inserts, so that the memory dataset holds customers 7 and 8 as well.
    CopyToMemory();
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&table_, &memory_}) {
        EXPECT_THAT(Run(*ds, "Name = 'x'' OR 1=1 --'"), ElementsAre(7));
        EXPECT_THAT(Run(*ds, "Name = 'a\"b; DELETE'"), ElementsAre(8));
        // The doubled quote and the closing * work together: this looks for names that begin with
        // x'.
        EXPECT_THAT(Run(*ds, "Name = 'x''*'"), ElementsAre(7));
    }
    table_.Close();
    table_.SetFiltered(false);
    table_.Open();
    // The six customers of the fixture and the two inserted here: none of the texts deleted or
    // changed the number of rows.
    EXPECT_EQ(table_.RecordCount(), 8);
}

struct BadCase {
    const char* filter;
    const char* message;
};

TEST_F(Filters, BadFiltersNameThePositionAndTheProblem)
{
    // Positions start at 1 and count characters, not bytes. In "Name = 'Ñ' or Foo = 1" the name
    // Foo is the 15th character, though Ñ takes two bytes and a byte count would give 16. An error
    // at the end of the filter points one past it: "Name =" has 6 characters, so the position is
    // 7.
    const BadCase cases[] = {
        {"Name = 'abc", "position 8: unterminated string"},
        {"Foo = 1", "position 1: unknown field 'Foo'"},
        {"Name = 'Ñ' or Foo = 1", "position 15: unknown field 'Foo'"},
        {"Name 'x'", "position 6: expected a comparison operator (= <> < > <= >=) after 'Name', found 'x'"},
        {"Name =", "position 7: expected a field name or a value, found end of filter"},
        {"Name = 'x' and", "position 15: expected a field name or a value, found end of filter"},
        {"(Name = 'x'", "position 12: missing ')' for the '(' at position 1"},
        {"Name = 'x')", "position 11: unexpected ')'"},
        {"Name = 'x' Active = True", "position 12: unexpected 'Active'"},
        {"CreditLimit > 'abc'", "position 15: 'abc' is not a number for field 'CreditLimit'"},
        {"Since = 'yesterday'", "'yesterday' is not a valid date for field 'Since'"},
        {"Since = 20240101", "expected a date in quotes for field 'Since'"},
        {"Name = 5", "position 8: expected a quoted text for field 'Name', found '5'"},
        {"Active = 'maybe'", "'maybe' is not True or False for field 'Active'"},
        {"Logo = 'x'", "position 1: field 'Logo' holds binary data and cannot be filtered"},
        {"Name = null", "position 8: null can only be tested with 'is null' or 'is not null'"},
        {"Name is 'x'", "position 9: expected 'null' after 'is'"},
        {"'x' is null", "position 1: 'is null' needs a field before it"},
        {"Name # 'x'", "position 6: invalid character '#'"},
        {"Name = ‘x’", "position 8: invalid character '‘'"},
        {"[Name = 'x'", "position 1: missing ']' after field name"},
        {"12abc = 1", "position 1: invalid number '12a'"},
        {"Name = Active", "fields 'Name' and 'Active' hold different kinds of values"},
        {"1 = 'a'", "position 5: cannot compare '1' with 'a'"},
        {"Name == 'x'", "position 6: unknown operator '=='"},
        {"Name = -'x'", "position 9: expected a number after '-'"},
    };
    // Opened without a filter, so that switching one on has to check it at once instead of leaving
    // that to Open.
    table_.Open();
    for (const auto& c : cases) {
        // Both setters are inside the call because filter text alone has no effect until filtering
        // is on.
        std::string message = MessageOf<EDatabaseError>([&] {
            table_.SetFilter(c.filter);
            table_.SetFiltered(true);
        });
        EXPECT_THAT(message, HasSubstr("Customers: Filter error at position")) << c.filter;
        EXPECT_THAT(message, HasSubstr(c.message)) << c.filter;
        // The refused filter changes nothing: the table stays open and unfiltered.
        EXPECT_TRUE(table_.Active());
        EXPECT_EQ(table_.RecordCount(), 6) << c.filter;
        // Filtering goes off before the text is replaced, which puts the table back in its
        // starting state for the next case.
        table_.SetFiltered(false);
        table_.SetFilter("");
    }
}

TEST_F(Filters, BadFilterFailsTheOpenThatLeavesTheTableReusable)
{
    // On a closed table a bad filter is accepted here and reported by Open, which is when it is
    // applied.
    table_.SetFilter("Nope = 1");
    table_.SetFiltered(true);
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table_.Open(); }), HasSubstr("unknown field 'Nope'"));
    EXPECT_FALSE(table_.Active());
    // Filtering is still on from before the failure, so replacing the text is enough.
    table_.SetFilter("Branch = 3");
    table_.Open();
    EXPECT_THAT(Walk(table_, "CustomerId"), ElementsAre(4, 6));
    // A filter set while open and filtered applies at once; a bad one keeps the old one.
    table_.SetFilter("Branch = 1");
    EXPECT_THAT(Walk(table_, "CustomerId"), ElementsAre(1, 5));
    EXPECT_THROW(table_.SetFilter("Branch = "), EDatabaseError);
    // The refused text is not kept either: the property still gives the filter in force, and the
    // walk below follows it.
    EXPECT_EQ(table_.Filter(), "Branch = 1");
    EXPECT_THAT(Walk(table_, "CustomerId"), ElementsAre(1, 5));
    // Filter text without Filtered does nothing.
    table_.SetFiltered(false);
    EXPECT_EQ(table_.RecordCount(), 6);
}

TEST_F(Filters, DeepNestingIsRefusedAtTheLimitWithItsPosition)
{
    auto times = [](int n, const std::string& s) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // Each parenthesis is one level and one character, so the first level over the limit of 200
    // stands at position 201. The large count shows that parsing stops there and does not recurse
    // to the bottom.
    const std::string deepParens = times(11940, "(") + "CustomerId = 1" + times(11940, ")");
    // Each "not " is one level but four characters, so the 201st starts at 200 * 4 + 1 = 801.
    const std::string deepNots = times(15479, "not ") + "CustomerId = 1";
    // Each unit opens two levels, one for the parenthesis and one for the "not", so 150 units
    // reach 300. The version with 99 units further down reaches 198 and is accepted.
    const std::string mixed = times(150, "(CustomerId = 2 or not ") + "CustomerId = 1" + times(150, ")");
    CopyToMemory();
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&table_, &memory_, &query_}) {
        EXPECT_THAT(MessageOf<EDatabaseError>([&] { Run(*ds, deepParens); }),
            HasSubstr("position 201: more than 200 levels of parentheses and 'not'"));
        EXPECT_THAT(
            MessageOf<EDatabaseError>([&] { Run(*ds, deepNots); }), HasSubstr("position 801: more than 200 levels"));
        EXPECT_THAT(MessageOf<EDatabaseError>([&] { Run(*ds, mixed); }), HasSubstr("more than 200 levels"));
        // At the limit the filter runs, on the table too, though SQLite's parser would refuse it.
        EXPECT_THAT(Run(*ds, times(200, "(") + "CustomerId = 4" + times(200, ")")), ElementsAre(4));
        // An even number of negations cancels out, so 200 of them leave the plain comparison and
        // customer 4.
        EXPECT_THAT(Run(*ds, times(200, "not ") + "CustomerId = 4"), ElementsAre(4));
        // The innermost condition is true for each customer, and each unit negates the result
        // inside it. After 99 units, an odd number, it is false, except for customer 2, whose own
        // comparison makes each unit true.
        EXPECT_THAT(Run(*ds, times(99, "(CustomerId = 2 or not ") + "CustomerId > 0" + times(99, ")")), ElementsAre(2));
    }
}

TEST_F(Filters, LongChainsGiveTheSameRowsOnEveryDataset)
{
    // Ids 7 and beyond match nothing, so each chain picks a few of the six customers.
    const std::string anyOf = Chain(10000, " or ", [](int i) { return "CustomerId = " + std::to_string(i + 7); })
        + " or CustomerId = 3 or Name = 'C*'";
    // The generated terms exclude ids that do not exist, so customer 5 is the one row that the
    // whole chain removes.
    const std::string allOf = Chain(10000, " and ", [](int i) { return "CustomerId <> " + std::to_string(i + 7); })
        + " and CustomerId <> 5";
    // More values than SQLite binds in one statement: the table filters them as it reads.
    const std::string huge = Chain(60000, " OR ", [](int i) { return "[CustomerId] = " + std::to_string(i + 6); });
    // The joint closes one parenthesis and opens the next, so each pair of conditions is grouped.
    // Since 7 and 3 share no factor, 21 terms in a row cover each id from 0 to 6 with each branch
    // from 1 to 3. Customer 4, in branch 3, is matched by i = 11: 11 % 7 = 4 and 11 % 3 + 1 = 3.
    const std::string mixed = "(" + Chain(2000, ") or (", [](int i) {
        return "CustomerId = " + std::to_string(i % 7) + " and Branch = " + std::to_string(i % 3 + 1);
    }) + ")";
    CopyToMemory();
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&table_, &memory_, &query_}) {
        EXPECT_THAT(Run(*ds, anyOf), ElementsAre(3, 4));
        EXPECT_THAT(Run(*ds, allOf), ElementsAre(1, 2, 3, 4, 6));
        EXPECT_THAT(Run(*ds, huge), ElementsAre(6));
        // The count covers the filtered records, even where the table filters as it reads and the
        // database returns more rows.
        EXPECT_EQ(ds->RecordCount(), 1);
        EXPECT_THAT(Run(*ds, mixed), ElementsAreArray(Run(memory_, mixed)));
        ds->Close();
    }
}

TEST_F(Filters, InvalidUtf8IsAnErrorWithItsPositionOnEveryDataset)
{
    CopyToMemory();
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&table_, &memory_, &query_}) {
        // The position is that of the first byte that cannot be decoded, with the characters
        // before it counted as one each. In the first text \xC3 needs a second byte but a *
        // follows; in the second \x80 cannot start a character, and the ñ before it counts once,
        // giving 17; in the third a sequence of four bytes stops after three. Writing std::pair on
        // the first element lets the compiler deduce the type of the list.
        for (const auto& [filter, position] :
            {std::pair{"Name = 'A\xC3*'", 10}, {"Name = 'Año' or \x80 = 1", 17}, {"Name = '\xF0\x9F\x98'", 9}}) {
            EXPECT_THAT(MessageOf<EDatabaseError>([&] { Run(*ds, filter); }),
                HasSubstr("position " + std::to_string(position) + ": the filter is not valid UTF-8 text"))
                << filter;
        }
        // A replacement character written as such is text like any other.
        EXPECT_THAT(Run(*ds, "Name = '\xEF\xBF\xBD*' or CustomerId = 2"), ElementsAre(2));
    }
}

}  // namespace
