/*
 * Stores the cells, texts and number formats of a workbook held in memory. Cells are reached by
 * row and column counted from 1, and a sheet grows just as far as it is written to. A text cell
 * holds an offset and a length into its sheet's text buffer, and a cell's format is an index into
 * lists shared by the whole workbook.
 */
#include "platform/automation/Workbook_p.h"

#include "platform/automation/NumberFormat_p.h"
#include "platform/automation/Variant.h"

#include <limits>
#include <strings.h>

// On an empty sheet, At(3, 2) makes three rows, of which the third has two cells and the others
// none. Growing may move cells, so a reference from an earlier call must not be kept across this
// one.
TCell& TSheet::At(std::uint32_t row, std::uint32_t column)
{
    if (Rows.size() < row)
        Rows.resize(row);
    std::vector<TCell>& cells = Rows[row - 1];
    if (cells.size() < column)
        cells.resize(column);
    return cells[column - 1];
}

const TCell* TSheet::Find(std::uint32_t row, std::uint32_t column) const
{
    // The row is tested first, since Rows[row - 1] may be read only if that row exists.
    if (row > Rows.size() || column > Rows[row - 1].size())
        return nullptr;
    return &Rows[row - 1][column - 1];
}

void TSheet::SetText(TCell& cell, std::string_view text)
{
    // A text overwritten keeps its bytes in the buffer: cells are rarely rewritten, and the
    // buffer goes with the workbook.
    if (Texts.size() + text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw EOleError("'Value': the worksheet holds too much text", "Value");
    cell.Kind = TCellKind::Text;
    cell.Text.Offset = static_cast<std::uint32_t>(Texts.size());
    cell.Text.Length = static_cast<std::uint32_t>(text.size());
    Texts.append(text);
    Texts.push_back('\0');
}

TWorkbook::TWorkbook()
{
    AddSheet();
}

TSheet& TWorkbook::AddSheet()
{
    // Sheets are held by pointer so that a returned reference stays valid when the list grows.
    auto sheet = std::make_unique<TSheet>();
    sheet->Name = "Sheet" + std::to_string(Sheets.size() + 1);
    Sheets.push_back(std::move(sheet));
    Changed = true;
    return *Sheets.back();
}

std::uint32_t TWorkbook::FormatNumber(const std::string& code, const TFormatSettings& settings)
{
    if (strcasecmp(code.c_str(), "General") == 0)
        return 0;
    // The size before the insertion is the index the new code gets: the first one after "General"
    // is 1. Both lists below must grow together, as one index serves both.
    auto [it, added] = FormatIndex.try_emplace(code, static_cast<std::uint32_t>(Formats.size()));
    if (added) {
        Formats.push_back(code);
        FileFormats.push_back(FileFormatCode(code, settings));
    }
    return it->second;
}
