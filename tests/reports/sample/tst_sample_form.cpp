// The sample form as a host reads it: its datasets' declared fields, the columns and groups
// that refer to them, and what the reports make of the fields' settings on the page and in
// the grid; then the same form with fields given by name.
#include "engine/QmPrint.h"
#include "platform/components/TForm.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/core/Exceptions.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TFieldClasses.h"
#include "platform/data/TTable.h"
#include "platform/text/FormatSettings.h"
#include "preview/QmPrintG.h"
#include "reports/QmPrintReports.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using ::testing::HasSubstr;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SampleForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = FormatSettings();
        SetFormatSettings(TFormatSettings::Invariant());
        GenerateSalesDatabase(temp_.File("sales.db"));
        text_ = ReadText(QMPRINT_SOURCE_DIR "/examples/sales-report.qmf");
    }
    void TearDown() override { SetFormatSettings(saved_); }

    // Reads `text` into the form over the scratch database.
    void Load(const std::string& text)
    {
        ReadComponentFromText(text, &form_);
        dynamic_cast<TDatabase*>(form_.FindComponent("SalesDb"))->SetDatabaseName(temp_.File("sales.db"));
        printer_ = dynamic_cast<TQmPrinter*>(form_.FindComponent("Printer"));
        printer_->SetLinesPerPage(62);
    }
    template <class T>
    T* Find(const std::string& name) const
    {
        return dynamic_cast<T*>(form_.FindComponent(name));
    }
    // Grid column `column` from row 1 to the last.
    static std::vector<std::string> GridColumn(const TQmPrintGrid& grid, int column, int rows)
    {
        std::vector<std::string> cells;
        for (int r = 1; r <= rows; ++r)
            cells.push_back(grid.GetCells(column, r));
        return cells;
    }
    // The page's text items, in order, that hold a digit and a point.
    std::vector<std::string> Amounts(std::size_t page, std::uint8_t fromColumn) const
    {
        std::vector<std::string> amounts;
        for (const TWrite& w : printer_->Page(page).Items)
            if (w.Col >= fromColumn && w.Line > 5 && w.Text.find('.') != std::string::npos)
                amounts.push_back(std::string(w.Text));
        return amounts;
    }

    TempDir temp_;
    TFormatSettings saved_;
    std::string text_;
    TForm form_{nullptr};
    TQmPrinter* printer_ = nullptr;
};

// The query report's amounts go through their declared field's DisplayFormat on the page,
// and in the grid where they have decimals; the columns and groups hold the declared
// fields themselves, and the form is written back with the fields in their datasets.
TEST_F(SampleForm, ItsReportsReadTheDeclaredFieldsAndTheirFormats)
{
    Load(text_);
    auto* amount = Find<TFloatField>("CityTotalsAmount");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->DisplayFormat(), ",0.00");
    EXPECT_EQ(Find<TQmReportColumn>("QColAmount")->DataField(), amount);
    EXPECT_EQ(Find<TQmReportGroup>("GroupCity")->CampoClaveDeAgrupacion(), Find<TField>("SalesTableCity"));
    EXPECT_EQ(Find<TQmReportColumn>("ColAmount")->DataField()->ClassName(), "TCurrencyField");

    auto* query = Find<TQmQueryReport>("SalesQuery");
    query->SetPrintDateTime(false);
    query->Generate();
    EXPECT_EQ(Amounts(0, 40),
        (std::vector<std::string>{"      2,310.35", "      2,300.10", "        780.25", "     12,560.00",
            "      1,395.50", "     19,346.20"}));
    printer_->EndDoc();
    TGridForm window(nullptr);
    TQmPrintGrid grid(&window);
    query->BuildGrid(grid);
    // A whole amount shows as a whole number, as the grid shows every whole float.
    EXPECT_EQ(GridColumn(grid, 4, 6),
        (std::vector<std::string>{"2,310.35", "2,300.10", "780.25", "12560", "1,395.50", "19346.20"}));

    // The table report's amounts are a currency field's: money on the page.
    auto* table = Find<TQmReport>("SalesByCountry");
    table->SetEscribirFechaHora(false);
    table->Generate();
    EXPECT_THAT(Amounts(0, 60), ::testing::Contains("       $310.40"));
    printer_->EndDoc();

    const std::string written = WriteComponentToText(form_);
    EXPECT_THAT(written,
        HasSubstr(
            "    object CityTotalsAmount: TFloatField\n      FieldName = 'Amount'\n      DisplayFormat = ',0.00'\n"
            "    end\n  end\n"));
    EXPECT_THAT(written, HasSubstr("    DataField = CityTotalsAmount\n"));
    EXPECT_THAT(written, HasSubstr("    CampoClaveDeAgrupacion = SalesTableCity\n"));
    TForm copy(nullptr);
    ReadComponentFromText(written, &copy);
    EXPECT_EQ(WriteComponentToText(copy), written);
}

// The same form with its fields given by name and no declared fields: the same pages. A
// column named after a column of the data that is not declared finds nothing, and the run
// fails rather than print the report without it.
TEST_F(SampleForm, FieldsGivenByNameFindTheDeclaredOnesOnly)
{
    std::string byName = text_;
    auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = byName.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        byName.replace(at, from.size(), to);
    };
    replace("DataField = CityTotalsAmount", "DataField = 'Amount'");
    replace("CampoClaveDeAgrupacion = SalesTableCity", "CampoClaveDeAgrupacion = 'City'");
    replace("DataField = SalesTableCustomer", "DataField = 'Quantity'");
    Load(byName);
    auto* query = Find<TQmQueryReport>("SalesQuery");
    query->SetPrintDateTime(false);
    query->Generate();
    EXPECT_EQ(Amounts(0, 40).front(), "      2,310.35");
    EXPECT_EQ(Find<TQmReportColumn>("QColAmount")->DataField(), Find<TField>("CityTotalsAmount"));
    printer_->EndDoc();

    auto* table = Find<TQmReport>("SalesByCountry");
    EXPECT_THROW(table->Generate(), EPrinterError);
    EXPECT_EQ(printer_->PageCount(), 0u);
    EXPECT_FALSE(Find<TTable>("SalesTable")->Active());
}

}  // namespace

namespace {

// A reference where a field is expected must name a field of the form: anything else is a
// read error at its place in the file, and nothing of the form is left.
TEST_F(SampleForm, AReferenceThatIsNoFieldIsAReadError)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"a component that is no field", "DataField = CityTotalsAmount", "DataField = Printer",
            "Printer is a TQmPrinter, which it cannot refer to"},
        {"a name the form lacks", "CampoClaveDeAgrupacion = SalesTableCity", "CampoClaveDeAgrupacion = Nowhere",
            "Unknown reference Nowhere in GroupCity.CampoClaveDeAgrupacion"},
        {"a field outside a dataset", "  object SalesByCountry: TQmReport\n",
            "  object SalesByCountry: TQmReport\n    object Stray: TFloatField\n    end\n",
            "A field belongs in a dataset, not in TQmReport"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = text_;
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        TForm form(nullptr);
        try {
            ReadComponentFromText(text, &form);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_THAT(error.what(), HasSubstr("Line "));
        }
        EXPECT_EQ(form.ComponentCount(), 0);
    }
}

}  // namespace
