// What each field type shows and gives: DisplayText with two locales, AsString, AsFloat,
// AsInteger, AsDateTime, Value, and nulls.
#include "SalesFixture.h"

#include "platform/data/TTable.h"
#include "platform/text/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

namespace {

// Pins down the text, number, date and variant that Customers fields give, first with the format
// settings in force at the start and then with the European ones built here. The fixture opens one
// table, GoTo moves it to a known customer, and the field objects read whatever record the table
// stands on. DisplayText is formed at the call, from the current settings and the field's own
// format. The last two tests read date texts from a table of their own and a field whose table is
// closed.
TFormatSettings European()
{
    TFormatSettings s = TFormatSettings::Invariant();
    s.DecimalSeparator = ",";
    s.ThousandSeparator = ".";
    s.CurrencyString = "€";
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    // The slash stands for DateSeparator, so 14 March 2019 shows as 14.03.2019 and not with
    // slashes.
    s.ShortDateFormat = "dd/mm/yyyy";
    s.DateSeparator = ".";
    s.LongTimeFormat = "hh:nn:ss";
    return s;
}

class FieldValues : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        table_.SetDatabase(db_.get());
        table_.SetTableName("Customers");
        table_.Open();
    }
    // Searches from the first record, so it works from any position, and leaves the table on the
    // match. FAIL needs a void function, so the result is the table's position and not a return
    // value.
    void GoTo(std::int64_t id)
    {
        for (table_.First(); !table_.Eof(); table_.Next())
            if (table_.FieldByName("CustomerId")->AsInteger() == id)
                return;
        FAIL() << "no customer " << id;
    }
    // The text both ways: returned, and written over a longer text a reused buffer held.
    std::string Text(const char* field)
    {
        const TField& f = *table_.FieldByName(field);
        // Must stay longer than every text compared: a DisplayText that wrote over the buffer
        // without cutting it would leave a tail of this one behind.
        std::string reused = "a longer text than any field of the table shows";
        f.DisplayText(reused);
        std::string text = f.DisplayText();
        EXPECT_EQ(reused, text) << field;
        return text;
    }

    TTable table_{nullptr};
};

struct TextCase {
    const char* field;
    const char* us;
    const char* european;
};

TEST_F(FieldValues, DisplayTextOfEveryTypeInBothLocales)
{
    // CreditLimit shows a currency symbol with no flag set here, while Discount stays a plain
    // number until SetCurrency. Upper-case (MEMO) and (BLOB) mean the field holds data; the null
    // test expects (Memo) and (Blob).
    const TextCase acme[] = {
        {"CustomerId", "1", "1"},
        {"Name", "Acme Tools", "Acme Tools"},
        {"Active", "True", "True"},
        {"CreditLimit", "$15,000.50", "15.000,50 €"},
        {"Discount", "0.05", "0,05"},
        {"Since", "3/14/2019", "14.03.2019"},
        {"CallTime", "9:30:00 AM", "09:30:00"},
        {"LastVisit", "5/2/2024 2:05:00 PM", "02.05.2024 14:05:00"},
        {"Branch", "1", "1"},
        {"Visits", "42", "42"},
        {"Notes", "(MEMO)", "(MEMO)"},
        {"Logo", "(BLOB)", "(BLOB)"},
    };
    GoTo(1);
    for (const auto& c : acme)
        EXPECT_EQ(Text(c.field), c.us) << c.field;
    // The record is not read again: the same fields must follow the new settings at the next call.
    SetFormatSettings(European());
    for (const auto& c : acme)
        EXPECT_EQ(Text(c.field), c.european) << c.field;
}

TEST_F(FieldValues, DisplayFormatAndCurrencyFlag)
{
    GoTo(1);
    TField* limit = table_.FieldByName("CreditLimit");
    TField* discount = table_.FieldByName("Discount");
    TField* id = table_.FieldByName("CustomerId");
    TField* since = table_.FieldByName("Since");
    // The comma asks for grouping and the point marks the decimals; both are replaced by the
    // separators in force, hence 15,000.50 and later 15.000,50. An explicit format also drops the
    // currency symbol.
    limit->SetDisplayFormat(",0.00");
    discount->SetCurrency(true);
    id->SetDisplayFormat("000");
    since->SetDisplayFormat("yyyy-mm-dd");
    EXPECT_EQ(limit->DisplayText(), "15,000.50");
    EXPECT_EQ(discount->DisplayText(), "$0.05");
    EXPECT_EQ(id->DisplayText(), "001");
    EXPECT_EQ(since->DisplayText(), "2019-03-14");
    // AsString ignores the display settings.
    EXPECT_EQ(limit->AsString(), "15000.50");
    EXPECT_EQ(id->AsString(), "1");
    SetFormatSettings(European());
    EXPECT_EQ(limit->DisplayText(), "15.000,50");
    EXPECT_EQ(discount->DisplayText(), "0,05 €");

    // Settings stay with the field when the table opens again.
    table_.Close();
    table_.Open();
    // Compares pointers: the field object itself survives Close and Open, so a TField* held by a
    // caller remains usable.
    EXPECT_EQ(table_.FieldByName("CreditLimit"), limit);
    EXPECT_EQ(limit->DisplayFormat(), ",0.00");
}

TEST_F(FieldValues, ValuesAsNumbersDatesAndVariants)
{
    GoTo(1);
    auto f = [&](const char* name) { return table_.FieldByName(name); };
    EXPECT_EQ(f("CustomerId")->Value(), QVariant::fromValue<qlonglong>(1));
    EXPECT_EQ(f("Name")->Value(), QVariant(QStringLiteral("Acme Tools")));
    EXPECT_EQ(f("Active")->Value(), QVariant(true));
    EXPECT_EQ(f("CreditLimit")->Value(), QVariant(15000.5));
    EXPECT_EQ(f("Since")->Value(), QVariant(QDate(2019, 3, 14)));
    EXPECT_EQ(f("CallTime")->Value(), QVariant(QTime(9, 30)));
    EXPECT_EQ(f("LastVisit")->Value().toDateTime(), QDateTime(QDate(2024, 5, 2), QTime(14, 5)));
    EXPECT_EQ(f("Logo")->Value(), QVariant(QByteArray("\x89PNG", 4)));

    EXPECT_DOUBLE_EQ(f("CreditLimit")->AsFloat(), 15000.5);
    // Rounding half to even would give 15000 here, so this value tells the two rules apart.
    EXPECT_EQ(f("CreditLimit")->AsInteger(), 15001);  // half away from zero
    EXPECT_DOUBLE_EQ(f("Discount")->AsFloat(), 0.05);
    EXPECT_EQ(f("Discount")->AsInteger(), 0);
    EXPECT_DOUBLE_EQ(f("Visits")->AsFloat(), 42.0);
    EXPECT_EQ(f("Branch")->AsInteger(), 1);
    EXPECT_DOUBLE_EQ(f("Since")->AsDateTime(), EncodeDate(2019, 3, 14));
    // A date is a count of days and a time is a fraction of one, so AsFloat and AsDateTime give
    // the same number.
    EXPECT_DOUBLE_EQ(f("Since")->AsFloat(), EncodeDate(2019, 3, 14));
    // 9:30 is 9.5 / 24 of a day, which has no exact binary form; 1e-9 of a day is under a tenth of
    // a millisecond.
    EXPECT_NEAR(f("CallTime")->AsDateTime(), EncodeTime(9, 30, 0, 0), 1e-9);
    EXPECT_NEAR(f("LastVisit")->AsDateTime(), EncodeDate(2024, 5, 2) + EncodeTime(14, 5, 0, 0), 1e-9);
    EXPECT_TRUE(f("Active")->AsBoolean());
    EXPECT_EQ(f("Notes")->AsString(), "Pays on time.");

    // Booleans are not numbers, and a name is not a date.
    EXPECT_THROW(f("Active")->AsFloat(), EConvertError);
    EXPECT_THROW(f("Name")->AsDateTime(), EConvertError);
    EXPECT_THROW(f("Name")->AsInteger(), EConvertError);
}

TEST_F(FieldValues, NullsAndEmptyMemos)
{
    GoTo(3);  // no credit limit, call time, visit, notes or logo
    // Reading a null as a number or text gives zero or an empty string and does not throw, so only
    // IsNull and an invalid Value tell it from a stored zero.
    for (const char* name : {"CreditLimit", "CallTime", "LastVisit", "Notes", "Logo"}) {
        TField* f = table_.FieldByName(name);
        EXPECT_TRUE(f->IsNull()) << name;
        EXPECT_FALSE(f->Value().isValid()) << name;
        EXPECT_EQ(f->AsString(), "") << name;
        EXPECT_EQ(f->AsFloat(), 0.0) << name;
        EXPECT_EQ(f->AsInteger(), 0) << name;
    }
    EXPECT_EQ(Text("CreditLimit"), "");
    EXPECT_EQ(Text("Notes"), "(Memo)");
    EXPECT_EQ(Text("Logo"), "(Blob)");
    // A stored False or 0 still shows its text, unlike the null credit limit above, which shows
    // nothing.
    EXPECT_EQ(Text("Active"), "False");
    EXPECT_EQ(Text("Visits"), "0");

    GoTo(4);  // an empty memo is not null, and shows as one without data
    EXPECT_FALSE(table_.FieldByName("Notes")->IsNull());
    EXPECT_EQ(Text("Notes"), "(Memo)");

    GoTo(2);  // a memo keeps its line ends and its non-ASCII text
    EXPECT_EQ(table_.FieldByName("Notes")->AsString(), "Prefers e-mail.\r\nClosed in January.");
    EXPECT_EQ(Text("Name"), "Año Nuevo S.A.");
}

TEST_F(FieldValues, DateColumnsReadTheTextsSqliteKeeps)
{
    db_->ExecSQL("CREATE TABLE Days (Id INTEGER PRIMARY KEY, Day DATE)");
    // The texts are kept as written and parsed on reading. A date column may hold a time as well,
    // or only a time, and 12:30:00.5 is as long as a plain date, so length alone cannot decide.
    // 2023 had no 29 February, and 2024-2-029 has the right length but its dashes in the wrong
    // places.
    const struct {
        const char* text;
        std::optional<TDateTime> value;  // none: the text is no date
    } cases[] = {
        {"2024-02-29", EncodeDate(2024, 2, 29)},
        {"2024-02-29 13:45:00", EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 0, 0)},
        {"12:30:00.5", EncodeTime(12, 30, 0, 500)},  // ten characters, and a time
        {"2023-02-29", std::nullopt}, {"2024-2-029", std::nullopt}, {"2024/02/29", std::nullopt},
        {"\uFF12024-01-01", std::nullopt},  // a full-width digit
    };
    // Ids rise in the order of the cases, because the loop below pairs record and case by position
    // alone.
    std::int64_t id = 0;
    for (const auto& c : cases) {
        db_->ExecSQL(
            "INSERT INTO Days VALUES (?, ?)", {QVariant::fromValue<qlonglong>(++id), QString::fromUtf8(c.text)});
    }
    TTable days(nullptr);
    days.SetDatabase(db_.get());
    days.SetTableName("Days");
    days.Open();
    // Fetched once: the field follows the table, so each Next changes what it reads.
    TField* day = days.FieldByName("Day");
    ASSERT_EQ(day->DataType(), ftDate);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(days.Eof());
        if (c.value) {
            EXPECT_DOUBLE_EQ(day->AsDateTime(), *c.value);
        } else {
            // A text that is no date must be reported, not passed off as null or as day zero.
            EXPECT_THROW(day->AsDateTime(), EConvertError);
            EXPECT_THROW(day->DisplayText(), EConvertError);
        }
        days.Next();
    }
}

TEST_F(FieldValues, ClosedDatasetReadsAsNull)
{
    // Taken while the table is open, on a record that has a name, so the null after Close comes
    // from the closing.
    TField* name = table_.FieldByName("Name");
    table_.Close();
    EXPECT_TRUE(name->IsNull());
    EXPECT_EQ(name->DisplayText(), "");
}

}  // namespace
