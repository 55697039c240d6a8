// A dataset's declared fields: field components of the host's form, nested in the dataset
// in form files, that the dataset shows at Open instead of the columns of its data.
#include "SalesFixture.h"

#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/data/TFieldClasses.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatFloat.h"

using ::testing::HasSubstr;

namespace {

class DeclaredFields : public SalesFixture {
protected:
    // The sample's invoices with two of their columns declared, read from a form file.
    std::string FormText(const std::string& fields) const
    {
        return "object SalesForm: TComponent\n"
               "  object SalesDb: TDatabase\n"
               "    DatabaseName = '"
            + path_
            + "'\n"
              "    About = 'no about here'\n"
              "  end\n"
              "  object Invoices: TTable\n"
              "    Database = SalesDb\n"
              "    TableName = 'Invoices'\n"
              "    About = 'QmPrint'\n"
            + fields + "  end\nend\n";
    }
    TTable* Read(const std::string& fields)
    {
        ReadComponentFromText(FormText(fields), &form_);
        return dynamic_cast<TTable*>(form_.FindComponent("Invoices"));
    }

    TComponent form_{nullptr};
};

const char* const kAmountAndDate = "    object InvoicesAmount: TCurrencyField\n"
                                   "      FieldName = 'Amount'\n"
                                   "      DisplayLabel = 'Total'\n"
                                   "      DisplayWidth = 12\n"
                                   "      DisplayFormat = '#,##0.00 \"net\"'\n"
                                   "      Alignment = taCenter\n"
                                   "      Visible = False\n"
                                   "      Required = True\n"
                                   "    end\n"
                                   "    object InvoicesInvoiceDate: TDateField\n"
                                   "      FieldName = 'InvoiceDate'\n"
                                   "      DisplayFormat = 'yyyy-mm-dd'\n"
                                   "    end\n";

// Read from the form nested in their dataset (About lines ignored), shown alone and in their
// order at Open with their settings, and written back nested as they were read.
TEST_F(DeclaredFields, AFormFileDeclaresThemAndTheDatasetShowsThoseOnly)
{
    TTable* table = Read(kAmountAndDate);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->DeclaredFields().size(), 2u);
    auto* amount = dynamic_cast<TCurrencyField*>(form_.FindComponent("InvoicesAmount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->Owner(), &form_);
    EXPECT_EQ(amount->DataSet(), table);
    EXPECT_TRUE(amount->Declared());
    EXPECT_EQ(amount->DataType(), ftCurrency);
    EXPECT_TRUE(amount->Currency());
    EXPECT_EQ(amount->DisplayLabel(), "Total");
    EXPECT_EQ(amount->DisplayWidth(), 12);
    EXPECT_EQ(amount->Alignment(), taCenter);
    EXPECT_FALSE(amount->Visible());
    EXPECT_TRUE(amount->Required());

    table->Open();
    ASSERT_EQ(table->FieldCount(), 2);
    EXPECT_EQ(table->Fields(0), amount);
    EXPECT_EQ(table->Fields(1)->Index(), 1);
    EXPECT_EQ(table->FindField("Quantity"), nullptr);
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { table->FieldByName("Quantity"); }),
        HasSubstr("Field 'Quantity' not found in Invoices"));
    EXPECT_EQ(amount->DisplayText(), FormatFloat("#,##0.00 \"net\"", amount->AsFloat()));
    EXPECT_EQ(table->FieldByName("InvoiceDate")->DisplayText().size(), 10u);
    EXPECT_EQ(table->FieldByName("InvoiceDate")->DisplayText().substr(0, 3), "202");
    // Filters and orders still see every column of the table.
    table->SetFilter("Quantity > 0");
    table->SetFiltered(true);
    EXPECT_GT(table->RecordCount(), 0);
    // A bookmark finds its record by the whole row, not by the fields shown.
    table->Next();
    const TBookmark mark = table->GetBookmark();
    const double second = amount->AsFloat();
    table->SetIndexFieldNames("Amount");
    table->GotoBookmark(mark);
    EXPECT_DOUBLE_EQ(amount->AsFloat(), second);
    table->Close();

    const std::string text = WriteComponentToText(form_);
    EXPECT_THAT(text, HasSubstr("    object InvoicesAmount: TCurrencyField\n      FieldName = 'Amount'\n"));
    EXPECT_THAT(text, HasSubstr("      Required = True\n    end\n    object InvoicesInvoiceDate: TDateField\n"));
    EXPECT_EQ(text.find("About"), std::string::npos);
    EXPECT_EQ(text.find("\n  object InvoicesAmount"), std::string::npos);
    TComponent copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* copied = dynamic_cast<TTable*>(copy.FindComponent("Invoices"));
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->DeclaredFields().size(), 2u);
    EXPECT_EQ(copied->DeclaredFields()[1]->Name(), "InvoicesInvoiceDate");
    EXPECT_EQ(WriteComponentToText(copy), text);
}

// The columns no field declares are not read, yet they still order and filter the records,
// in SQL or, for a filter too deep for SQL, in memory; and over a source without a key, a
// bookmark still finds its record.
TEST_F(DeclaredFields, ColumnsNoFieldShowsStillOrderAndFilterTheRecords)
{
    TTable* table = Read(kAmountAndDate);
    ASSERT_NE(table, nullptr);
    auto amounts = [](TDataSet& ds) {
        std::vector<double> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName("Amount")->AsFloat());
        return out;
    };
    auto expected = [&](const std::string& where) {
        TQuery query(nullptr);
        query.SetDatabase(db_.get());
        query.SetSQL("select Amount from Invoices " + where + " order by Quantity, InvoiceId");
        query.Open();
        return amounts(query);
    };
    std::string deep = "Quantity > 100";
    for (int i = 0; i < 30; ++i)
        deep = "(" + deep + ")";
    const std::pair<std::string, std::string> filters[] = {
        {"", ""}, {"Quantity > 100", "where Quantity > 100"}, {deep, "where Quantity > 100"}};
    table->SetIndexFieldNames("Quantity");
    for (const auto& [filter, where] : filters) {
        SCOPED_TRACE(filter);
        table->SetFilter(filter);
        table->SetFiltered(!filter.empty());
        table->Open();
        EXPECT_EQ(amounts(*table), expected(where));
        EXPECT_EQ(table->RecordCount(), static_cast<std::int64_t>(expected(where).size()));
        table->Close();
    }
    EXPECT_FALSE(expected("where Quantity > 100").empty());

    // The view has no key: its records are known by their values.
    TTable sales(nullptr);
    sales.SetName("SalesView");
    sales.SetDatabase(db_.get());
    sales.SetTableName("Sales");
    TStringField customer(nullptr);
    customer.SetFieldName("Customer");
    customer.SetDataSet(&sales);
    sales.SetIndexFieldNames("InvoiceDate");
    sales.Open();
    for (int i = 0; i < 6; ++i)
        sales.Next();
    const std::string shown = customer.AsString();
    const std::int64_t recNo = sales.RecNo();
    const TBookmark mark = sales.GetBookmark();
    sales.SetIndexFieldNames("Amount");
    sales.SetIndexFieldNames("InvoiceDate");
    sales.GotoBookmark(mark);
    EXPECT_EQ(customer.AsString(), shown);
    EXPECT_EQ(sales.RecNo(), recNo);
    sales.Close();
}

// A declared field the data lacks, or holds as another kind of value, fails the Open with
// the field and the dataset named, and leaves the dataset closed; a query's fields too.
TEST_F(DeclaredFields, AFieldTheDataDoesNotHoldFailsTheOpenNamingIt)
{
    struct Case {
        const char* name;
        std::string fields;
        std::string message;
    };
    const Case cases[] = {
        {"a name the table lacks", "    object InvoicesTotal: TFloatField\n      FieldName = 'Total'\n    end\n",
            "Field 'Total' (InvoicesTotal) not found in Invoices"},
        {"a date over a memo", "    object InvoicesNotes: TDateField\n      FieldName = 'Notes'\n    end\n",
            "Invoices: field 'Notes' (InvoicesNotes) is declared Date but holds Memo"},
        {"an integer over a date",
            "    object InvoicesInvoiceDate: TIntegerField\n      FieldName = 'InvoiceDate'\n    end\n",
            "Invoices: field 'InvoiceDate' (InvoicesInvoiceDate) is declared Integer but holds Date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_.DestroyComponents();
        TTable* table = Read(c.fields);
        ASSERT_NE(table, nullptr);
        EXPECT_THAT(MessageOf<EDatabaseError>([&] { table->Open(); }), HasSubstr(c.message));
        EXPECT_FALSE(table->Active());
        EXPECT_EQ(table->FieldCount(), 0);
    }
    // Numbers of any kind read as the number declared: an integer column as a float.
    TQuery query(nullptr);
    query.SetName("Counts");
    query.SetDatabase(db_.get());
    query.SetSQL("select count(*) as N, sum(Quantity) as Q from Invoices");
    TFloatField n(nullptr);
    n.SetFieldName("N");
    n.SetDataSet(&query);
    query.Open();
    EXPECT_EQ(query.FieldCount(), 1);
    EXPECT_DOUBLE_EQ(n.AsFloat(), 10);
    query.Close();
    // A plain TField reads its column as the type the data gives it.
    TField q(nullptr);
    q.SetFieldName("Q");
    q.SetDataSet(&query);
    query.Open();
    EXPECT_EQ(query.FieldCount(), 2);
    EXPECT_TRUE(q.IsNumeric());
    EXPECT_GT(q.AsInteger(), 0);
    query.Close();
    n.SetFieldName("Missing");
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { query.Open(); }), HasSubstr("Field 'Missing' not found in Counts"));
}

// Declared fields are the host's: the dataset never destroys them, and each side forgets the
// other when it goes; what the dataset shows is fixed while it is open.
TEST_F(DeclaredFields, EachSideForgetsTheOtherAndOpenDatasetsKeepTheirFields)
{
    TTable* table = Read(kAmountAndDate);
    ASSERT_NE(table, nullptr);
    auto* amount = dynamic_cast<TField*>(form_.FindComponent("InvoicesAmount"));
    table->Open();
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { amount->SetFieldName("Quantity"); }),
        HasSubstr("cannot change FieldName while the dataset is open"));
    auto* extra = new TIntegerField(&form_);
    EXPECT_THAT(MessageOf<EDatabaseError>([&] { extra->SetDataSet(table); }),
        HasSubstr("cannot change its fields while the dataset is open"));
    EXPECT_THAT(MessageOf<EInvalidOperation>([&] { extra->SetParentComponent(db_.get()); }),
        HasSubstr("A field belongs in a dataset, not in TDatabase"));
    // Gone while open: the dataset shows the others.
    delete amount;
    ASSERT_EQ(table->FieldCount(), 1);
    EXPECT_EQ(table->Fields(0)->FieldName(), "InvoiceDate");
    EXPECT_EQ(table->Fields(0)->Index(), 0);
    table->Close();
    // No field declared any more: the dataset makes its own again, of the classes by type.
    table->FieldByName("InvoiceDate")->SetDataSet(nullptr);
    table->Open();
    EXPECT_GT(table->FieldCount(), 2);
    EXPECT_EQ(table->FieldByName("Amount")->ClassName(), "TCurrencyField");
    EXPECT_FALSE(table->FieldByName("Amount")->Declared());
    EXPECT_THAT(MessageOf<EInvalidOperation>([&] { table->FieldByName("Amount")->SetDataSet(nullptr); }),
        HasSubstr("belongs to the dataset that made it"));
    table->Close();
    extra->SetFieldName("Quantity");
    extra->SetDataSet(table);
    delete table;
    EXPECT_EQ(extra->DataSet(), nullptr);
    EXPECT_EQ(extra->AsInteger(), 0);
}

}  // namespace

namespace {

// An About entry carries no data whatever its value: every kind of value reads and is left
// alone, at any depth.
TEST_F(DeclaredFields, AboutEntriesOfAnyValueAreReadAndIgnored)
{
    for (const char* value : {"'QmPrint'", "About1", "[Bold]", "{00FF}", "12", "1.5"}) {
        SCOPED_TRACE(value);
        form_.DestroyComponents();
        TTable* table = Read("    object InvoicesAmount: TCurrencyField\n      About = " + std::string(value)
            + "\n      FieldName = 'Amount'\n    end\n");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->DeclaredFields().size(), 1u);
        EXPECT_EQ(table->DeclaredFields()[0]->FieldName(), "Amount");
        EXPECT_EQ(WriteComponentToText(form_).find("About"), std::string::npos);
    }
}

}  // namespace
