/*
 * Drives the Excel.Application automation object by member names, as a client program does, and
 * checks the values it reads back and the workbook files it writes. Texts written to a cell are
 * interpreted under the format settings in force at that moment. Setting Visible to true is what
 * puts changed workbooks on disk, so the tests that need a file fill the cells first, then show,
 * then open the result with ReadXlsx. Those tests set up a SpreadsheetFolder before the
 * application and find the written paths in its Written() list.
 */
#include "platform/automation/AutomationServers.h"
#include "platform/text/DateTime.h"
#include "platform/text/Settings.h"
#include "support/SpreadsheetFolder.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

TVariant NewWorkbookApplication()
{
    TVariant excel = CreateOleObject("Excel.Application");
    excel.Get("Workbooks").Call("Add");
    return excel;
}

// The sheet is looked up anew on each call, so after another workbook is added the same call
// reaches a cell of the new one.
TVariant CellOf(const TVariant& excel, int row, int column)
{
    return excel.Get("Worksheets", 1).Get("Cells", row, column);
}

}  // namespace

TEST(ExcelApplication, ValueTextsAreReadAsTypedInput)
{
    struct TCase {
        const char* name;
        bool spanish;
        const char* text;
        TVariant::TVarType type;
        double number;     // for numbers and dates
        const char* kept;  // for texts
    };
    // Dates come back as day numbers with the time as a fraction: 18:30 is 18.5 / 24 =
    // 0.770833..., added to this value in the date and time case.
    const double march5 = EncodeDate(1999, 3, 5);
    // Dates are read month first under both settings, so 03/05/1999 is March 5 and 13/05/1999,
    // having no month 13, stays text. A decimal point is accepted under the comma locale, but a
    // comma under the point locale is not.
    const TCase cases[] = {
        {"integer", false, "12", TVariant::varDouble, 12, ""},
        {"point decimals under a comma locale", true, "1234.50", TVariant::varDouble, 1234.5, ""},
        {"the locale's decimal comma", true, "-1,5", TVariant::varDouble, -1.5, ""},
        {"a comma under a point locale", false, "1,5", TVariant::varString, 0, "1,5"},
        {"exponent", false, "1e3", TVariant::varDouble, 1000, ""},
        {"blanks around a number", false, " 7 ", TVariant::varDouble, 7, ""},
        {"date month first", false, "03/05/1999", TVariant::varDouble, march5, ""},
        {"date with the locale's separator", true, "03.05.1999", TVariant::varDouble, march5, ""},
        {"date and time", false, "03/05/1999 18:30", TVariant::varDouble, march5 + 0.770833333333, ""},
        {"no month 13", false, "13/05/1999", TVariant::varString, 0, "13/05/1999"},
        {"apostrophe keeps text", false, "'12", TVariant::varString, 0, "12"},
        {"TRUE, which automation reads as -1", false, "true", TVariant::varBoolean, -1, ""},
        {"text", false, "Año 2026", TVariant::varString, 0, "Año 2026"},
        {"empty", false, "", TVariant::varEmpty, 0, ""},
    };
    TSettingsGuard guard;
    TVariant excel = NewWorkbookApplication();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFormatSettings settings = c.spanish ? SpanishSettings() : TFormatSettings::Invariant();
        if (c.spanish) {
            settings.DateSeparator = ".";
        }
        // Must come before the cell is written, since the text is read with the settings current
        // at that time.
        SetFormatSettings(settings);
        TVariant cell = CellOf(excel, 2, 3);
        // Gives the cell a content first, so the empty case shows that writing an empty text
        // clears the cell rather than leaving it as it was.
        cell.Set("Value", "previous");
        cell.Set("Value", c.text);
        const TVariant value = cell.Get("Value");
        // Stops the test on a wrong type, because the checks below choose AsString or AsDouble by
        // the expected type.
        ASSERT_EQ(value.VarType(), c.type);
        if (c.type == TVariant::varString) {
            EXPECT_EQ(value.AsString(), c.kept);
        } else if (c.type != TVariant::varEmpty) {
            // The tolerance covers the time fraction, which the table gives to twelve decimals
            // only.
            EXPECT_NEAR(value.AsDouble(), c.number, 1e-9);
        }
    }
}

TEST(ExcelApplication, VisibleWritesTheWorkbookWithValuesFormatsAlignmentsAndFittedColumns)
{
    SpreadsheetFolder folder;
    TSettingsGuard guard;
    SetFormatSettings(SpanishSettings());
    TVariant excel = NewWorkbookApplication();
    // Takes the member name as an argument, so that values, formats and alignments all go through
    // the same late-bound Set.
    auto set = [&](int row, int column, const char* member, const TVariant& value) {
        CellOf(excel, row, column).Set(member, value);
    };
    set(1, 1, "Value", "Sales of the year");
    set(2, 1, "Value", "12");
    set(2, 2, "Value", "1234.5");
    set(2, 2, "NumberFormat", "###0,00");
    set(2, 3, "Value", "03/05/1999");
    set(3, 2, "Value", "-7.25");
    set(3, 2, "NumberFormat", "€ 0,00");
    set(3, 3, "Value", "Año");
    set(3, 3, "HorizontalAlignment", 3);
    set(4, 1, "HorizontalAlignment", 7);
    set(4, 2, "HorizontalAlignment", -4152);
    // The widths are measured here, from the cells as they are shown at this point; later writes
    // leave them alone.
    excel.Get("Worksheets", 1).Get("Columns").Call("Autofit");
    // Written after the fit: it does not widen column A.
    set(5, 1, "Value", "A much longer text than any other");
    // Formats keep the meaning they had when they were set.
    SetFormatSettings(TFormatSettings::Invariant());
    excel.Set("Visible", true);
    EXPECT_TRUE(excel.Get("Visible").AsBoolean());

    ASSERT_EQ(folder.Written().size(), 1u);
    EXPECT_EQ(folder.Written()[0], folder.Path() + "/Book1.xlsx");
    const auto sheets = ReadXlsx(folder.Written()[0]);
    ASSERT_EQ(sheets.size(), 1u);
    const TXlsxSheet& sheet = sheets[0];
    EXPECT_EQ(sheet.Name, "Sheet1");
    struct TExpected {
        int row, column;
        const char *type, *value, *format, *align;
    };
    // The codes set with a decimal comma under the Spanish settings appear here with a point:
    // "###0,00" became "###0.00". The cells of row 4 were given an alignment and no value, and
    // still reach the file, with an empty value and the alignments 7 and -4152 as centerContinuous
    // and right.
    const TExpected expected[] = {
        {1, 1, "s", "Sales of the year", "General", "general"},
        {2, 1, "n", "12", "General", "general"},
        {2, 2, "n", "1234.5", "###0.00", "general"},
        {2, 3, "d", "1999-03-05T00:00:00", "mm-dd-yy", "general"},
        {3, 2, "n", "-7.25", "\"€\" 0.00", "general"},
        {3, 3, "s", "Año", "General", "center"},
        {4, 1, "n", "", "General", "centerContinuous"},
        {4, 2, "n", "", "General", "right"},
        {5, 1, "s", "A much longer text than any other", "General", "general"},
    };
    for (const TExpected& e : expected) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << ", column " << e.column);
        const TXlsxCell cell = sheet.At(e.row, e.column);
        EXPECT_EQ(cell.Type, e.type);
        EXPECT_EQ(cell.Value, e.value);
        EXPECT_EQ(cell.Format, e.format);
        EXPECT_EQ(cell.Align, e.align);
    }
    // The widest shown text plus one: 17 letters, "1234,50" and "-€ 7,25" of 7 characters,
    // a date of 10; the file adds the cell margin of 0.71.
    EXPECT_NEAR(sheet.Widths.at("A"), 18.71, 0.01);
    EXPECT_NEAR(sheet.Widths.at("B"), 8.71, 0.01);
    EXPECT_NEAR(sheet.Widths.at("C"), 11.71, 0.01);
}

// A format code is written into an attribute of the file, where a control character makes
// the whole file unreadable: such a code is refused, and the file stays one that opens.
TEST(ExcelApplication, NumberFormatsWithControlCharactersAreRefused)
{
    SpreadsheetFolder folder;
    TSettingsGuard guard;
    SetFormatSettings(TFormatSettings::Invariant());
    TVariant excel = NewWorkbookApplication();
    // Each code holds one control character, at the start, in the middle or at the end; tab and
    // newline count too. A hex escape runs on as long as hex digits follow, so the character after
    // each one here must not be such a digit.
    const char* const refused[] = {"0\x04.00", "\x01", "#,##0\t", "0.00\n", "\x1f@"};
    for (const char* code : refused) {
        SCOPED_TRACE(::testing::PrintToString(std::string(code)));
        // The error comes from setting the format, not later from showing the workbook.
        EXPECT_THROW(CellOf(excel, 1, 1).Set("NumberFormat", code), EOleError);
    }
    // The same cell still takes a value and a valid code after the refusals, and the quotes in the
    // code survive the trip through the file.
    CellOf(excel, 1, 1).Set("Value", "12");
    CellOf(excel, 1, 1).Set("NumberFormat", "0.00 \"kg\"");
    excel.Set("Visible", true);
    ASSERT_EQ(folder.Written().size(), 1u);
    const auto sheets = ReadXlsx(folder.Written()[0]);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].At(1, 1).Format, "0.00 \"kg\"");
}

TEST(ExcelApplication, EachShowWritesTheChangedWorkbooksUnderFreshNames)
{
    SpreadsheetFolder folder;
    // Occupies the first name, so the workbooks must go to Book2 and Book3 and this file must keep
    // its content.
    WriteFile(folder.Path() + "/Book1.xlsx", "someone else's");
    TVariant excel = NewWorkbookApplication();
    CellOf(excel, 1, 1).Set("Value", "first");
    excel.Set("Visible", true);
    excel.Set("Visible", true);  // nothing changed
    excel.Get("Workbooks").Call("Add");
    CellOf(excel, 1, 1).Set("Value", "second");
    // Only the new workbook is written now. Three shows therefore give two files.
    excel.Set("Visible", true);

    ASSERT_EQ(folder.Written().size(), 2u);
    EXPECT_EQ(folder.Written()[0], folder.Path() + "/Book2.xlsx");
    EXPECT_EQ(folder.Written()[1], folder.Path() + "/Book3.xlsx");
    EXPECT_EQ(ReadFile(folder.Path() + "/Book1.xlsx"), "someone else's");
    EXPECT_EQ(ReadXlsx(folder.Written()[0]).at(0).At(1, 1).Value, "first");
    EXPECT_EQ(ReadXlsx(folder.Written()[1]).at(0).At(1, 1).Value, "second");
}

TEST(ExcelApplication, AFileThatCannotBeWrittenFailsVisibleAndLeavesNothingBehind)
{
    SpreadsheetFolder folder;
    // A plain file where the folder should be.
    WriteFile(folder.Path(), "not a folder");
    TVariant excel = NewWorkbookApplication();
    CellOf(excel, 1, 1).Set("Value", "kept in memory");
    try {
        excel.Set("Visible", true);
        // Reached only if showing the workbook did not throw.
        ADD_FAILURE() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.Member(), "Visible");
    }
    EXPECT_TRUE(folder.Written().empty());
    // The failed show must not cost the client its data: the cell can still be read.
    EXPECT_EQ(CellOf(excel, 1, 1).Get("Value").AsString(), "kept in memory");
}

TEST(ExcelApplication, OutsideTextsReachTheFileAsValidTextWhole)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct TCase {
        const char* name;
        std::string sent;
        std::string shown;
    };
    const TCase cases[] = {
        {"a Latin-1 byte from an old form", "A\xF1o 1999", "A" + fffd + "o 1999"},
        {"a NUL inside", std::string("first\0second", 12), "first" + fffd + "second"},
        {"U+FFFF", "end\xEF\xBF\xBF", "end" + fffd},
        {"a surrogate", "\xED\xB0\x80", fffd + fffd + fffd},
    };
    SpreadsheetFolder folder;
    TVariant excel = NewWorkbookApplication();
    int row = 1;
    // The four cases fill rows 1 to 4 and leave row at 5, the row used for the format below.
    for (const TCase& c : cases)
        CellOf(excel, row++, 1).Set("Value", c.sent);
    // A faulty byte in a format code is replaced as in a value, unlike a control character, which
    // makes the code refused.
    CellOf(excel, row, 1).Set("NumberFormat", "\xF1 0.00");
    CellOf(excel, row, 1).Set("Value", "5");
    // What a client reads back is what the file holds.
    EXPECT_EQ(CellOf(excel, 1, 1).Get("Value").AsString(), cases[0].shown);
    excel.Set("Visible", true);
    ASSERT_EQ(folder.Written().size(), 1u);
    const auto sheets = ReadXlsx(folder.Written()[0]);
    ASSERT_EQ(sheets.size(), 1u);
    // Starts over so that the loop ends at row 5 again, where the last two checks expect the
    // formatted number.
    row = 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheets[0].At(row, 1).Type, "s");
        // The row advances here, in the second check, so both checks of a case look at the same
        // cell.
        EXPECT_EQ(sheets[0].At(row++, 1).Value, c.shown);
    }
    EXPECT_EQ(sheets[0].At(row, 1).Value, "5");
    EXPECT_EQ(sheets[0].At(row, 1).Format, fffd + " 0.00");
}

TEST(ExcelApplication, ANumberThatIsNotFiniteIsRefusedAndTheCellKept)
{
    TVariant excel = NewWorkbookApplication();
    TVariant cell = CellOf(excel, 1, 1);
    // A known number that each refused write must leave in place.
    cell.Set("Value", 7);
    for (double number : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(number);
        try {
            cell.Set("Value", number);
            ADD_FAILURE() << "no error";
        } catch (const EOleError& error) {
            EXPECT_EQ(error.Member(), "Value");
            // The message has to name the kind of value; both infinities share one word.
            EXPECT_NE(error.Message().find(std::isnan(number) ? "NaN" : "infinity"), std::string::npos)
                << error.Message();
        }
        EXPECT_EQ(cell.Get("Value").AsDouble(), 7);
    }
}

TEST(ExcelApplication, WorkbooksWithAnEmptySheetKeepNoDescriptorOpen)
{
    // Counts the entries of the process's descriptor folder, which Linux provides. QDir::System is
    // needed to include descriptors that are not regular files, such as pipes and sockets. Any
    // descriptor the listing itself opens is counted in both calls and cancels out.
    auto openDescriptors = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    };
    SpreadsheetFolder folder;
    TVariant excel = NewWorkbookApplication();
    excel.Set("Visible", true);  // the first file sets up what every one shares
    const auto before = openDescriptors();
    for (int i = 0; i < 20; ++i) {
        excel.Get("Workbooks").Call("Add");
        // A second sheet with cells beside the empty first one.
        TVariant second = excel.Get("Worksheets").Call("Add");
        second.Get("Cells", 1, 1).Set("Value", "x");
        excel.Set("Visible", true);
    }
    // One file from the first show and one from each of the 20 rounds.
    EXPECT_EQ(folder.Written().size(), 21u);
    EXPECT_EQ(openDescriptors(), before);
    const auto sheets = ReadXlsx(folder.Written().back());
    ASSERT_EQ(sheets.size(), 2u);
    // The empty sheet must still be in the file, ahead of the one added after it.
    EXPECT_TRUE(sheets[0].Cells.empty());
    EXPECT_EQ(sheets[1].At(1, 1).Value, "x");
}
