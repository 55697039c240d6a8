// Columns and groups as components of the host form: their lists, indexes, fields,
// removal both ways, and form files.
#include "reports/ReportFixture.h"

#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"

using ::testing::ElementsAre;

namespace {

// Builds columns and groups on the fixture's form, attaches them to a report and checks what each
// side then says about the other. Membership shows in two places, the report's list and each
// component's own index, and the two have to agree after every move, detachment or deletion.
// Indexes run from 1 in list order; 0 means attached to no report. Further tests cover what a
// column takes from its field, the default values, and a form that is written to text, loaded into
// a second component tree and run there.
class FrameworkTest : public ReportFixture {
protected:
    // Pairs each column's place in the report's list with the index the column itself gives, so a
    // list and indexes that drift apart show up in one comparison.
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (const TQmReportColumn* c : report_->Columns())
            names.push_back(c->Name() + "=" + std::to_string(c->GetIndice()));
        return names;
    }
    TQmReportColumn* Named(const std::string& name)
    {
        auto* column = new TQmReportColumn(&form_);
        column->SetName(name);
        column->SetReporte(report_);
        return column;
    }
};

TEST_F(FrameworkTest, ColumnsKeepTheirListOrderAndIndexes)
{
    TQmReportColumn* a = Named("A");
    TQmReportColumn* b = Named("B");
    TQmReportColumn* c = Named("C");
    EXPECT_THAT(Order(), ElementsAre("A=1", "B=2", "C=3"));
    // Moving C to 1 pushes the others down: A goes from 1 to 2 and B from 2 to 3.
    c->SetIndice(1);
    EXPECT_THAT(Order(), ElementsAre("C=1", "A=2", "B=3"));
    // With three columns the valid targets are 1 to 3, so 0 and 4 are out of range, and 1 is where
    // C already stands.
    for (int ignored : {0, 4, 1})
        c->SetIndice(ignored);
    EXPECT_THAT(Order(), ElementsAre("C=1", "A=2", "B=3"));
    // Detaching closes the gap, so B drops from 3 to 2.
    a->SetReporte(nullptr);
    EXPECT_THAT(Order(), ElementsAre("C=1", "B=2"));
    EXPECT_EQ(a->GetIndice(), 0);
    a->SetIndice(1);  // detached: ignored
    EXPECT_EQ(a->GetIndice(), 0);
    // Attaching again, even to the same report, appends.
    c->SetReporte(report_);
    EXPECT_THAT(Order(), ElementsAre("B=1", "C=2"));
    // A column deleted while attached has to leave the report's list, or the report would keep a
    // dangling pointer.
    delete b;
    EXPECT_THAT(Order(), ElementsAre("C=1"));
}

TEST_F(FrameworkTest, GroupsRenumberOnMovesDetachingAndDestruction)
{
    auto group = [&](const char* name) {
        auto* g = new TQmReportGroup(&form_);
        g->SetName(name);
        g->SetReporte(report_);
        return g;
    };
    TQmReportGroup* x = group("X");
    TQmReportGroup* y = group("Y");
    TQmReportGroup* z = group("Z");
    z->SetIndice(1);
    EXPECT_EQ(report_->Groups(), (std::vector<TQmReportGroup*>{z, x, y}));
    EXPECT_EQ(x->Indice(), 2);
    // X stands between the other two, so its removal must also bring Y down from 3 to 2.
    delete x;
    EXPECT_EQ(report_->Groups(), (std::vector<TQmReportGroup*>{z, y}));
    EXPECT_EQ(y->Indice(), 2);
    y->SetReporte(nullptr);
    EXPECT_EQ(y->Indice(), 0);
    // A report outside the column's owner is still told.
    auto* other = new TQmReport(nullptr);
    auto* column = new TQmReportColumn(&form_);
    column->SetReporte(other);
    // Z goes straight from one report to the other without being detached first.
    z->SetReporte(other);
    // The column and the group outlive this report, so its destruction has to clear their pointers
    // to it.
    delete other;
    EXPECT_EQ(column->Reporte(), nullptr);
    EXPECT_EQ(column->GetIndice(), 0);
    EXPECT_EQ(z->Reporte(), nullptr);
}

TEST_F(FrameworkTest, AssigningAFieldDerivesTitleWidthAndAlignment)
{
    // No rows are needed: the widths come from the field definitions, such as 30 for VARCHAR(30).
    TTable* table = MakeTable("T",
        "Id INTEGER, Name VARCHAR(30), Small SMALLINT, W WORD, Price FLOAT, Cash CURRENCY, "
        "Flag BOOLEAN, Day DATE, Big BIGINT",
        {});
    table->Open();
    table->FieldByName("Price")->SetDisplayLabel("Unit price");
    struct Case {
        const char* field;
        int width;
        TQmAlign alignment;
        const char* title;
    };
    const Case cases[] = {
        {"Id", 14, alRight, "Id"},
        {"Name", 30, alLeft, "Name"},
        {"Small", 7, alRight, "Small"},
        {"W", 6, alRight, "W"},
        {"Price", 14, alRight, "Unit price"},
        {"Cash", 16, alRight, "Cash"},
        {"Flag", 2, alLeft, "Flag"},
        {"Day", 10, alLeft, "Day"},
        {"Big", 14, alRight, "Big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TQmReportColumn column(nullptr);
        // A width set beforehand is not kept: while the column has no title, assigning the field
        // replaces the 3.
        column.SetAncho(3);
        column.SetField(table->FieldByName(c.field));
        EXPECT_EQ(column.Titulo(), c.title);
        EXPECT_EQ(column.Ancho(), c.width);
        EXPECT_EQ(column.Alignment(), c.alignment);
    }
    // A title typed by the designer keeps title and width; a number still aligns right.
    TQmReportColumn typed(nullptr);
    typed.SetTitulo("Code");
    typed.SetField(table->FieldByName("Id"));
    EXPECT_EQ(typed.Titulo(), "Code");
    // 10 is the default width of a new column; the same INTEGER field gave 14 to the column
    // without a title.
    EXPECT_EQ(typed.Ancho(), 10);
    EXPECT_EQ(typed.Alignment(), alRight);
    // A field that goes away leaves no reference behind.
    table->Close();
    // Id comes back as a text field under the same name. The column must end up with null, neither
    // the old pointer nor the new field.
    db_->ExecSQL("DROP TABLE T");
    db_->ExecSQL("CREATE TABLE T (Id VARCHAR(5))");
    table->Open();
    EXPECT_EQ(typed.DataField(), nullptr);
}

TEST_F(FrameworkTest, NewComponentsHaveTheirDefaults)
{
    const TQmReportGroup group(nullptr);
    EXPECT_TRUE(group.SaltaDeHoja());
    EXPECT_EQ(group.FormatoTotal(), ",0.00");
    EXPECT_FALSE(group.Totaliza());
    const TQmReport report(nullptr);
    EXPECT_EQ(report.LineaDeTitulo(), 3);
    EXPECT_EQ(report.LineaDeSubTitulo(), 4);
    EXPECT_EQ(report.LineaDePieDePagina(), 66);
    EXPECT_EQ(report.Lineas(), 66);
    EXPECT_EQ(report.MargenDerecho(), 80);
    EXPECT_EQ(report.Preview(), pDefault);
    EXPECT_EQ(report.ModoImpresion(), rmDefault);
    EXPECT_EQ(report.PageSize(), pzDefault);
    const TQmReportColumn column(nullptr);
    EXPECT_EQ(column.Ancho(), 10);
    EXPECT_EQ(column.Alignment(), alLeft);
}

TEST_F(FrameworkTest, AFormFileKeepsReportColumnsAndGroupsAndTheirFields)
{
    TTable* table = MakeTable("Sales", "Country VARCHAR(20), Amount FLOAT", {"'AR', 10", "'AR', 5", "'ES', 2"});
    table->Open();
    report_->SetTabla(table);
    report_->SetTitulo("By country");
    report_->SetFuente({TFontType::Bold});
    TQmReportColumn* country = Named("ColCountry");
    country->SetField(table->FieldByName("Country"));
    TQmReportColumn* amount = Named("ColAmount");
    amount->SetField(table->FieldByName("Amount"));
    amount->SetSumaColumna(true);
    country->SetIndice(2);  // ColAmount, ColCountry
    auto* group = new TQmReportGroup(&form_);
    group->SetName("ByCountry");
    group->SetReporte(report_);
    group->SetCampoClaveDeAgrupacion(table->FieldByName("Country"));
    group->SetTextoEncabezado("kept");
    // The form is written with the table closed, and the references still go out as field names.
    table->Close();
    const std::string text = WriteComponentToText(form_);
    EXPECT_NE(text.find("DataField = 'Amount'"), std::string::npos) << text;
    EXPECT_NE(text.find("CampoClaveDeAgrupacion = 'Country'"), std::string::npos) << text;

    TComponent copy(nullptr);
    // Written in list order: ColAmount comes first in the file because it was created
    // first, so the loaded report has the order in which the references resolved.
    ReadComponentFromText(text, &copy);
    auto* report = dynamic_cast<TQmReport*>(copy.FindComponent("Report"));
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->Columns().size(), 2u);
    // ColCountry was created first and is first again after loading, so the move made with
    // SetIndice(2) does not survive the round trip.
    EXPECT_EQ(report->Columns()[0]->Name(), "ColCountry");
    EXPECT_EQ(report->Columns()[1]->Name(), "ColAmount");
    EXPECT_EQ(report->Columns()[0]->GetIndice(), 1);
    EXPECT_EQ(report->Titulo(), "By country");
    EXPECT_TRUE(report->Fuente().Contains(TFontType::Bold));
    ASSERT_EQ(report->Groups().size(), 1u);
    EXPECT_EQ(report->Groups()[0]->TextoEncabezado(), "kept");
    EXPECT_EQ(report->Columns()[1]->DataFieldName(), "Amount");
    // The fields are found once the report runs over its opened table.
    auto* printer = dynamic_cast<TQmPrinter*>(copy.FindComponent("Printer"));
    printer->SetLinesPerPage(62);
    report->SetEscribirFechaHora(false);
    report->Generate();
    EXPECT_NE(report->Columns()[1]->DataField(), nullptr);
    // 10 + 5 + 2, which also shows that the summing flag came through the file.
    EXPECT_DOUBLE_EQ(report->Columns()[1]->Total(), 17);
    EXPECT_DOUBLE_EQ(report->Groups()[0]->Total(), 0);  // not totalled
}

}  // namespace
