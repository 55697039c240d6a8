// A sheet larger than its memory keeps the blocks of rows it is not working on in a
// temporary file: every member reads and writes as if the whole sheet were in memory, and
// the file written is the one the sheet gives when nothing moved out. A temporary folder
// that takes nothing leaves the rows in memory, the sheet whole.
#include "platform/automation/AutomationServers.h"
#include "platform/automation/Workbook_p.h"
#include "platform/text/Settings.h"
#include "support/SpreadsheetFolder.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr int Rows = 9000;  // three blocks, the last one short

// The sheet a report export makes, with the late writes that reach back into moved-out
// blocks: the header over the first rows, a number format and an alignment down whole
// columns, the widths fitted from every row, a cell rewritten far back.
std::string WriteSheet(SpreadsheetFolder& folder, const std::optional<std::string>& tmpdir)
{
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    if (tmpdir)
        setenv("TMPDIR", tmpdir->c_str(), 1);
    TVariant excel = CreateOleObject("Excel.Application");
    excel.Get("Workbooks").Call("Add");
    TVariant sheet = excel.Get("Worksheets", 1);
    auto cell = [&](int row, int column) { return sheet.Get("Cells", row, column); };
    for (int row = 5; row <= Rows; ++row) {
        cell(row, 1).Set("Value", "Customer " + std::to_string(row * 7919 % 100000));
        cell(row, 2).Set("Value", row * 0.25);
        if (row % 3 == 0)
            cell(row, 3).Set("Value", true);
    }
    // What was written is read back where it went, wherever the block went meanwhile.
    EXPECT_EQ(cell(5, 1).Get("Value").AsString(), "Customer 39595");
    EXPECT_DOUBLE_EQ(cell(4100, 2).Get("Value").AsDouble(), 1025);
    EXPECT_EQ(cell(Rows, 1).Get("Value").AsString(), "Customer " + std::to_string(Rows * 7919 % 100000));
    for (int row = 5; row <= Rows; ++row)
        cell(row, 2).Set("NumberFormat", "#,##0.00");
    cell(6, 1).Set("Value", "A customer whose name is longer than any other");
    sheet.Get("Columns").Call("Autofit");
    cell(1, 1).Set("Value", "Sales");
    for (int column = 1; column <= 3; ++column)
        cell(4, column).Set("HorizontalAlignment", 3);
    EXPECT_EQ(cell(6, 1).Get("Value").AsString(), "A customer whose name is longer than any other");
    if (tmpdir) {
        if (saved)
            setenv("TMPDIR", savedValue.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    excel.Set("Visible", true);
    return folder.Written().empty() ? std::string() : folder.Written().back();
}

TEST(SheetMemory, RowsMovedOutOfMemoryComeBackForEveryMemberAndReachTheFileWhole)
{
    TSettingsGuard guard;
    SetFormatSettings(TFormatSettings::Invariant());
    SpreadsheetFolder folder;
    const std::string inMemory = WriteSheet(folder, std::nullopt);
    ASSERT_FALSE(inMemory.empty());
    const std::vector<TXlsxSheet> expected = ReadXlsx(inMemory);
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_GT(expected[0].Cells.size(), 2u * (Rows - 4));

    struct TCase {
        const char* name;
        std::optional<std::string> tmpdir;
    };
    const TCase cases[] = {
        {"moved to the temporary folder", std::nullopt},
        {"kept in memory when the folder takes nothing", folder.Path() + "/no such folder"},
    };
    // A sheet of a few hundred kilobytes moves blocks out.
    TSheet::SetMemoryLimit(64 * 1024);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteSheet(folder, c.tmpdir);
        ASSERT_NE(path, inMemory);
        const std::vector<TXlsxSheet> sheets = ReadXlsx(path);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].Widths, expected[0].Widths);
        ASSERT_EQ(sheets[0].Cells.size(), expected[0].Cells.size());
        int differing = 0;
        for (const auto& [at, want] : expected[0].Cells) {
            const TXlsxCell got = sheets[0].At(at.first, at.second);
            if (got.Type != want.Type || got.Value != want.Value || got.Format != want.Format
                || got.Align != want.Align)
                ADD_FAILURE() << "row " << at.first << ", column " << at.second << ": " << got.Value << " for "
                              << want.Value << (++differing > 5 ? " (and more)" : "");
            if (differing > 5)
                break;
        }
    }
    TSheet::SetMemoryLimit(0);
}

// Rows that cannot be read back from the temporary file (it was cut short under the sheet)
// fail the file with the reason, rather than give a sheet that silently lacks them.
TEST(SheetMemory, RowsThatCannotBeReadBackFailTheFile)
{
    TSettingsGuard guard;
    SpreadsheetFolder folder;
    TempDir spill;
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", spill.Path().c_str(), 1);
    TSheet::SetMemoryLimit(64 * 1024);
    TVariant excel = CreateOleObject("Excel.Application");
    excel.Get("Workbooks").Call("Add");
    TVariant sheet = excel.Get("Worksheets", 1);
    for (int row = 1; row <= Rows; ++row)
        sheet.Get("Cells", row, 1).Set("Value", "Customer " + std::to_string(row));
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
    // The sheet's temporary file has no name; its descriptor shows the folder it lies in.
    int cut = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(spill.Path() + "/", 0) == 0)
            cut += ::ftruncate(std::stoi(entry.path().filename().string()), 0) == 0 ? 1 : 0;
    }
    ASSERT_EQ(cut, 1);
    std::string why;
    try {
        excel.Set("Visible", true);
    } catch (const EOleError& e) {
        why = e.what();
    }
    EXPECT_NE(why.find("the rows kept in a temporary file cannot be read back"), std::string::npos) << why;
    EXPECT_TRUE(folder.Written().empty());
    TSheet::SetMemoryLimit(0);
}

}  // namespace
