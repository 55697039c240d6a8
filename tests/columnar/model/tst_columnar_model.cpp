// The columnar report's properties, its column and group records, and their byte format in
// form files.
#include "columnar/ColumnarDefinitions_p.h"
#include "columnar/QmPrintColumnarReport.h"

#include "engine/QmPrint.h"
#include "platform/components/FormFile.h"
#include "platform/components/TForm.h"
#include "platform/components/TFormReader.h"
#include "platform/components/TFormWriter.h"
#include "platform/data/TMemDataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a text item.
Bytes Item(const std::string& text)
{
    // One length byte comes first, then the characters, with no terminator: Item("001") gives 03
    // 30 30 31. The length is cast to a single byte, so a text passed here must stay within 255
    // bytes or its prefix would wrap; the longest one used below has 45.
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(text.size()));
    for (char c : text)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

// Joins the parts in the order given. Raw bytes in braces and Item() results can be mixed, so an
// expected value can be written down field by field.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Sets the stored fields to values other than zero or empty, so that a field lost or swapped
// between writer and reader shows up in the comparison. It must stay in step with AmountBytes,
// which spells out the same record by hand.
TQmColumnarReportColumn AmountColumn()
{
    TQmColumnarReportColumn c;
    c.Align = 1;
    c.Title = "Amount";
    c.Width = 10;
    c.Sum = true;
    c.FieldName = "AMOUNT";
    c.NumberFormat = "#,##0.00";
    c.ShowOnGrid = true;
    return c;
}

// The group counterpart of AmountColumn, paired with G1Bytes. The two bytes after Sum in that
// record stay zero because nothing here sets more than these five fields.
TQmColumnarReportGroup CustomerGroup()
{
    TQmColumnarReportGroup g;
    g.Name = "G1";
    g.Title = "Customer";
    g.FieldName = "CUSTNO";
    g.Sum = true;
    g.Color = clAqua;
    return g;
}

// The order is Align, Title, Width, Sum, FieldName, NumberFormat, ShowOnGrid. Numbers and flags
// take one byte each, so Width 10 followed by Sum true is 0A 01.
const Bytes AmountBytes = Cat({{0x01}, Item("Amount"), {0x0A, 0x01}, Item("AMOUNT"), Item("#,##0.00"), {0x01}});
// Three texts come first, then Sum and two zero bytes, then the colour as four bytes with the
// lowest first: clAqua, 0x00FFFF00, is stored as 00 FF FF 00.
const Bytes G1Bytes = Cat({Item("G1"), Item("Customer"), Item("CUSTNO"), {0x01, 0x00, 0x00}, {0x00, 0xFF, 0xFF, 0x00}});

}  // namespace

// There is no record count in the format. An empty list is the version tag and nothing after it,
// and reading stops where the bytes end.
TEST(ColumnarDefinitions, EmptyListsAreTheTagAlone)
{
    Bytes columns, groups;
    qmprint::detail::WriteColumnarColumns({}, columns);
    qmprint::detail::WriteColumnarGroups({}, groups);
    EXPECT_EQ(columns, (Bytes{0x03, '0', '0', '1'}));
    EXPECT_EQ(groups, (Bytes{0x03, '0', '0', '1'}));
    TQmColumnarReportColumns readColumns;
    TQmColumnarReportGroups readGroups;
    qmprint::detail::ReadColumnarColumns(columns, readColumns);
    qmprint::detail::ReadColumnarGroups(groups, readGroups);
    EXPECT_TRUE(readColumns.empty());
    EXPECT_TRUE(readGroups.empty());
}

// Checks each direction against hand-written bytes as well as against the other. A round trip
// alone would still pass if writer and reader changed the layout together, and form files already
// stored would then stop loading.
TEST(ColumnarDefinitions, ColumnAndGroupRecordsHaveTheirExactBytes)
{
    Bytes columns, groups;
    qmprint::detail::WriteColumnarColumns({AmountColumn()}, columns);
    qmprint::detail::WriteColumnarGroups({CustomerGroup()}, groups);
    EXPECT_EQ(columns, Cat({Item("001"), AmountBytes}));
    EXPECT_EQ(groups, Cat({Item("001"), G1Bytes}));

    TQmColumnarReportColumns readColumns;
    TQmColumnarReportGroups readGroups;
    qmprint::detail::ReadColumnarColumns(columns, readColumns);
    qmprint::detail::ReadColumnarGroups(groups, readGroups);
    ASSERT_EQ(readColumns.size(), 1u);
    EXPECT_EQ(readColumns[0], AmountColumn());
    ASSERT_EQ(readGroups.size(), 1u);
    EXPECT_EQ(readGroups[0], CustomerGroup());
}

// System colours have the top bit set, so the value is negative as a signed 32-bit number. All
// four bytes have to survive the trip for the colour to come back equal.
TEST(ColumnarDefinitions, NegativeColourIsTwosComplementLittleEndian)
{
    TQmColumnarReportGroup g;
    g.Color = clBtnFace;  // 0x8000000F
    Bytes bytes;
    qmprint::detail::WriteColumnarGroups({g}, bytes);
    // The colour closes the record, and there is one record, so the last four bytes of the value
    // are the colour whatever the length of the texts before it.
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x0F, 0x00, 0x00, 0x80}));
    TQmColumnarReportGroups read;
    qmprint::detail::ReadColumnarGroups(bytes, read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Color, clBtnFace);
}

// The cut happens on writing: the stored length is already 40. The in-memory column may hold
// longer texts until then.
TEST(ColumnarDefinitions, TextsAreCutToFortyCharacters)
{
    TQmColumnarReportColumn c;
    c.Title = std::string(45, 'T');
    // Characters, not bytes: a text of two-byte characters keeps 40 of them.
    std::string ene;
    for (int k = 0; k < 45; ++k)
        ene += "\xC3\xB1";  // ñ
    c.FieldName = ene;
    Bytes bytes;
    qmprint::detail::WriteColumnarColumns({c}, bytes);
    // Index 5 is the length byte of the title: four bytes of tag take 0 to 3 and Align takes 4.
    EXPECT_EQ(bytes[5], 40);
    TQmColumnarReportColumns read;
    qmprint::detail::ReadColumnarColumns(bytes, read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Title, std::string(40, 'T'));
    // In memory the text is UTF-8, where this character takes two bytes, so 40 characters are 80
    // bytes. A cut at 40 bytes would have kept just 20 of them.
    EXPECT_EQ(read[0].FieldName, ene.substr(0, 80));
}

// Values that did not come from this writer: old form files, damaged ones. Each case is
// built around one whole record of the kind read.
TEST(ColumnarDefinitions, ReaderTakesAnyBytes)
{
    // The value is built by a function of the record, so that one table serves both readers: the
    // loop passes it a column record first and a group record next. The count is what either
    // reader must deliver.
    struct Case {
        const char* name;
        std::function<Bytes(const Bytes& record)> value;
        std::size_t records;
    };
    const std::vector<Case> cases = {
        {"nothing at all", [](const Bytes&) { return Bytes{}; }, 0},
        {"a tag of another version",
            [](const Bytes& r) {
                // The record behind the tag is whole, yet it is not read: a tag other than 001
                // means that the layout cannot be assumed.
                return Cat({Item("002"), r});
            },
            0},
        {"a tag cut short",
            [](const Bytes&) {
                // The length announces three characters and two follow, so the tag does not match
                // and no record is started.
                return Bytes{0x03, '0', '0'};
            },
            0},
        {"a tag length that runs past the end",
            [](const Bytes&) {
                // The length claims 255 bytes where three are left. The reader has to stop at the
                // end of the value and not trust the prefix.
                return Bytes{0xFF, '0', '0', '1'};
            },
            0},
        {"two records",
            [](const Bytes& r) {
                return Cat({Item("001"), r, r});
            },
            2},
        {"a second record cut inside a text",
            [](const Bytes& r) {
                // As a column this is Align 1 and a title of six characters with one present. As a
                // group it is a one-byte name, then a title whose length byte is 'A', 65, with
                // nothing behind it. Either way the started record counts.
                return Cat({Item("001"), r, {0x01, 0x06, 'A'}});
            },
            2},
        {"a record of one byte",
            [](const Bytes&) {
                // For a column the byte is Align. For a group it is the length of a name that
                // never comes. One remaining byte is enough to start a record.
                return Cat({Item("001"), {0x02}});
            },
            1},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, because the readers append to what they are given and the
        // counts would otherwise add up.
        TQmColumnarReportColumns columns;
        qmprint::detail::ReadColumnarColumns(c.value(AmountBytes), columns);
        EXPECT_EQ(columns.size(), c.records) << c.name;
        TQmColumnarReportGroups groups;
        qmprint::detail::ReadColumnarGroups(c.value(G1Bytes), groups);
        EXPECT_EQ(groups.size(), c.records) << c.name;
    }
}

// A damaged value costs the fields from the cut onwards, not the record: what was read before it
// is kept and the rest stays empty, zero or false.
TEST(ColumnarDefinitions, RecordCutShortHasItsMissingFieldsEmpty)
{
    TQmColumnarReportColumns columns;
    // The title announces six characters and two are left, so those two are kept as the title and
    // no byte remains for Width and the fields after it.
    qmprint::detail::ReadColumnarColumns(Cat({Item("001"), {0x01, 0x06, 'A', 'm'}}), columns);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].Align, 1);
    EXPECT_EQ(columns[0].Title, "Am");
    EXPECT_EQ(columns[0].Width, 0);
    EXPECT_FALSE(columns[0].Sum);
    EXPECT_EQ(columns[0].FieldName, "");
    EXPECT_FALSE(columns[0].ShowOnGrid);

    // Two of the colour's four bytes: no colour rather than half of one.
    TQmColumnarReportGroups groups;
    // The record ends in the colour 00 FF FF 00, so dropping two bytes leaves 00 FF. Filled up
    // with zeros that would be 0x0000FF00, a different but valid colour, which is why zero is
    // expected instead.
    Bytes cut = Cat({Item("001"), G1Bytes});
    cut.resize(cut.size() - 2);
    qmprint::detail::ReadColumnarGroups(cut, groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].FieldName, "CUSTNO");
    EXPECT_EQ(groups[0].Color, 0);
}

// The limit applies to the text that is kept, not to the bytes that are passed over. The two must
// stay separate in the reader.
TEST(ColumnarDefinitions, LengthAboveFortyIsConsumedInFull)
{
    // A title stored with 45 bytes: the following items still line up.
    const std::string title(45, 'x');
    // If the reader moved on by 40 bytes and not 45, the next byte would be one of the five
    // remaining 'x', and Width would be read as 120 and not 7. The empty item is the number
    // format, a single zero length byte.
    const Bytes value = Cat({Item("001"), {0x00}, Item(title), {0x07, 0x00}, Item("CODE"), Item(""), {0x01}});
    TQmColumnarReportColumns columns;
    qmprint::detail::ReadColumnarColumns(value, columns);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].Title, std::string(40, 'x'));
    EXPECT_EQ(columns[0].Width, 7);
    EXPECT_EQ(columns[0].FieldName, "CODE");
    EXPECT_TRUE(columns[0].ShowOnGrid);
}

// The byte F1 followed by 'o' is not valid UTF-8, so it is taken as Windows-1252, where it is ñ,
// and held in memory as the two bytes C3 B1.
TEST(ColumnarDefinitions, EightBitTextsReadAsWindows1252)
{
    const Bytes value = Cat({Item("001"), {0x00, 0x03, 'A', 0xF1, 'o'}});
    TQmColumnarReportColumns columns;
    qmprint::detail::ReadColumnarColumns(value, columns);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].Title, "A\xC3\xB1o");
}

// The readers never clear the list they fill, so a caller that wants just the stored records must
// pass an empty one. A value with a wrong tag adds nothing and also removes nothing.
TEST(ColumnarDefinitions, ReadingAppends)
{
    TQmColumnarReportColumns columns{AmountColumn()};
    qmprint::detail::ReadColumnarColumns(Cat({Item("001"), AmountBytes}), columns);
    EXPECT_EQ(columns.size(), 2u);
    qmprint::detail::ReadColumnarColumns(Cat({Item("002"), AmountBytes}), columns);
    EXPECT_EQ(columns.size(), 2u);
}

// These values matter beyond a new report: a property equal to its storage default is left out of
// the form file, so changing a default here would change what existing files mean when they are
// read.
TEST(ColumnarReport, NewReportHasItsDefaults)
{
    TQmColumnarReport report(nullptr);
    EXPECT_EQ(report.Dataset(), nullptr);
    EXPECT_EQ(report.Printer(), nullptr);
    EXPECT_EQ(report.PrintMode(), rmDefault);
    EXPECT_TRUE(report.PutPageNumbers());
    EXPECT_TRUE(report.PutDateTime());
    EXPECT_EQ(report.ColumnSeparation(), 1);
    EXPECT_TRUE(report.DefaultFont().Empty());
    EXPECT_EQ(report.Title(), "");
    EXPECT_EQ(report.TitleLine(), 3);
    EXPECT_EQ(report.SubTitle(), "");
    EXPECT_EQ(report.SubTitleLine(), 4);
    EXPECT_EQ(report.FootPage(), "");
    EXPECT_EQ(report.FootPageLine(), 2);
    EXPECT_EQ(report.LeftMargin(), 1);
    EXPECT_EQ(report.Preview(), pDefault);
    EXPECT_EQ(report.PageSize(), pzDefault);
    EXPECT_EQ(report.PageLength(), 0);
    EXPECT_TRUE(report.Columns().empty());
    EXPECT_TRUE(report.Groups().empty());
    EXPECT_TRUE(report.StoreColumns());
    EXPECT_TRUE(report.StoreGroups());
}

// Title, LeftMargin and others are missing from the text because they are at their storage
// defaults. The mode, font, preview, page size and both lists are written even when untouched, the
// empty lists as the hex of their tag, 03 30 30 31.
TEST(ColumnarReport, NewReportWritesOnlyWhatHasNoStorageDefault)
{
    TComponent form(nullptr);
    form.SetName("Form1");
    auto* report = new TQmColumnarReport(&form);
    report->SetName("Columnar");
    EXPECT_EQ(WriteComponentToText(form),
        "object Form1: TComponent\n"
        "  object Columnar: TQmColumnarReport\n"
        "    PrintMode = rmDefault\n"
        "    DefaultFont = []\n"
        "    Preview = pDefault\n"
        "    PageSize = pzDefault\n"
        "    Columns = {\n"
        "      03303031}\n"
        "    Groups = {\n"
        "      03303031}\n"
        "  end\n"
        "end\n");
}

// Covers the three kinds of property together: references to other components, plain values, and
// the two lists stored as binary.
TEST(ColumnarReport, RoundTripsThroughAFormFile)
{
    TComponent form(nullptr);
    form.SetName("Form1");
    auto* printer = new TQmPrinter(&form);
    printer->SetName("Printer1");
    auto* data = new TMemDataSet(&form);
    data->SetName("Sales");
    auto* report = new TQmColumnarReport(&form);
    report->SetName("Columnar");
    report->SetDataset(data);
    report->SetPrinter(printer);
    report->SetLeftMargin(0);  // equal to no default: written, and read back as 0
    report->SetTitle("Sales");
    report->SetFootPage("Confidential");
    report->SetDefaultFont({TFontType::Bold, TFontType::Compress});
    report->SetPreview(pGrid);
    report->SetPageSize(pzA4);
    report->SetColumns({AmountColumn(), AmountColumn()});
    // Columns() gives access to the report's own list, so this changes the report. The title stays
    // at 45 characters there and is shortened when the form is written.
    report->Columns()[1].Title = std::string(45, 'y');
    report->SetGroups({CustomerGroup()});
    const std::string text = WriteComponentToText(form);
    EXPECT_THAT(text, testing::HasSubstr("    LeftMargin = 0\n"));

    TComponent copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* read = dynamic_cast<TQmColumnarReport*>(copy.FindComponent("Columnar"));
    ASSERT_NE(read, nullptr);
    // References are stored by name and resolved inside the form being read, so the copy must
    // point to its own Sales and Printer1 and not to those of the source form.
    EXPECT_EQ(read->Dataset(), copy.FindComponent("Sales"));
    EXPECT_EQ(read->Printer(), copy.FindComponent("Printer1"));
    EXPECT_EQ(read->LeftMargin(), 0);
    EXPECT_EQ(read->Title(), "Sales");
    EXPECT_EQ(read->FootPage(), "Confidential");
    EXPECT_EQ(read->DefaultFont(), (TFastFont{TFontType::Bold, TFontType::Compress}));
    EXPECT_EQ(read->Preview(), pGrid);
    EXPECT_EQ(read->PageSize(), pzA4);
    ASSERT_EQ(read->Columns().size(), 2u);
    EXPECT_EQ(read->Columns()[0], AmountColumn());
    EXPECT_EQ(read->Columns()[1].Title, std::string(40, 'y'));
    ASSERT_EQ(read->Groups().size(), 1u);
    EXPECT_EQ(read->Groups()[0], CustomerGroup());
    // Written again, the copy is the same form with the title cut.
    report->Columns()[1].Title = std::string(40, 'y');
    EXPECT_EQ(WriteComponentToText(copy), WriteComponentToText(form));
}

// The report does not own its dataset or printer and is told when either is destroyed, which keeps
// it from holding a dangling pointer. Each link is dropped on its own, and the columns are not
// affected.
TEST(ColumnarReport, RemovedDatasetOrPrinterIsForgotten)
{
    TComponent form(nullptr);
    auto* printer = new TQmPrinter(&form);
    auto* data = new TMemDataSet(&form);
    auto* report = new TQmColumnarReport(&form);
    report->SetDataset(data);
    report->SetPrinter(printer);
    report->SetColumns({AmountColumn()});
    delete data;
    EXPECT_EQ(report->Dataset(), nullptr);
    EXPECT_EQ(report->Printer(), printer);
    delete printer;
    EXPECT_EQ(report->Printer(), nullptr);
    EXPECT_EQ(report->Columns().size(), 1u);
}

// The form file holds a handler's name, and the method table turns it into a callable on reading.
// Each entry is added with the signature of the event it will be bound to.
TEST(ColumnarReport, EventsAreStoredByTheirHandlersNames)
{
    TMethodTable methods;
    int calls = 0;
    methods.Add<void(const std::string&, std::string&)>(
        "ColumnText", [&](const std::string&, std::string& text) { text = std::to_string(++calls); });
    methods.Add<void(bool&)>("EndQuery", [](bool& end) { end = true; });
    methods.Add<void(const std::string&, bool&)>("EndGroup", [](const std::string&, bool&) {});
    const std::string form = "object Form1: TComponent\n"
                             "  object Columnar: TQmColumnarReport\n"
                             "    OnGetText = ColumnText\n"
                             "    OnEndReportQuery = EndQuery\n"
                             "    OnEndGroupQuery = EndGroup\n"
                             "  end\n"
                             "end\n";
    TComponent root(nullptr);
    ReadComponentFromText(form, &root, &methods);
    auto* report = dynamic_cast<TQmColumnarReport*>(root.FindComponent("Columnar"));
    ASSERT_NE(report, nullptr);
    std::string text;
    report->OnGetText("Title", text);
    EXPECT_EQ(text, "1");
    bool end = false;
    report->OnEndReportQuery(end);
    EXPECT_TRUE(end);
    EXPECT_TRUE(report->OnEndGroupQuery);
    // The writer is given no method table, so the name has to be kept with the event since reading
    // for it to come out again.
    const std::string written = WriteComponentToText(root);
    EXPECT_THAT(written, testing::HasSubstr("    OnGetText = ColumnText\n"));
    EXPECT_THAT(written, testing::HasSubstr("    OnEndReportQuery = EndQuery\n"));
    EXPECT_THAT(written, testing::HasSubstr("    OnEndGroupQuery = EndGroup\n"));
}

// Reads a form file from the source tree, so edits to that sample's columns, group or component
// names have to be matched here.
TEST(ColumnarReport, TheSampleFormsReportReadsBack)
{
    TForm root(nullptr);
    LoadComponentFromFile(QMPRINT_SOURCE_DIR "/examples/sales-report.qmf", &root);
    auto* report = dynamic_cast<TQmColumnarReport*>(root.FindComponent("SalesColumnar"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Dataset(), root.FindComponent("SalesInOrder"));
    EXPECT_EQ(report->Printer(), root.FindComponent("Printer"));
    std::vector<std::string> titles;
    for (const TQmColumnarReportColumn& column : report->Columns())
        titles.push_back(column.Title);
    EXPECT_THAT(titles, testing::ElementsAre("Country", "City", "Date", "Customer", "Amount"));
    const TQmColumnarReportColumn& amount = report->Columns().back();
    EXPECT_TRUE(amount.Sum);
    EXPECT_EQ(amount.Align, 1);
    EXPECT_EQ(amount.NumberFormat, ",0.00");
    ASSERT_EQ(report->Groups().size(), 1u);
    EXPECT_EQ(report->Groups()[0].FieldName, "Country");
    EXPECT_EQ(report->Groups()[0].Color, clAqua);
}
