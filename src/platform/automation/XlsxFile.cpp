/*
 * Writes a workbook to disk through libxlsxwriter, sheet by sheet and cell by cell, in row order.
 * TFormatCache turns each cell's number format and alignment into a library format, made once and
 * then shared by all cells that look alike. The first error stops the writing, but the file is
 * still closed before the error is raised as EOleError. The formats belong to the library's
 * workbook, so the cache is of no use after the close.
 */
#include "platform/automation/XlsxFile_p.h"

#include "platform/automation/Variant.h"

#include <xlsxwriter.h>

#include <unordered_map>

namespace {

// The number format index files use for a date typed without a format of its own: the
// reader shows it in its locale's short date.
constexpr std::uint16_t ShortDateIndex = 14;
// Stands in for a format index inside the cache, so it must stay a number that no entry of
// TWorkbook::Formats can have.
constexpr std::uint32_t TypedDate = 0xFFFFFFFFu;

class TFormatCache {
public:
    TFormatCache(lxw_workbook* file, const TWorkbook& workbook) : FFile(file), FWorkbook(workbook) {}

    // Gives null for a cell with general format and alignment, which the library writes without a
    // style.
    lxw_format* For(const TCell& cell)
    {
        std::uint32_t format = cell.Format;
        // Only a date without a format of its own is switched; one with a chosen code keeps it.
        if (format == 0 && cell.Kind == TCellKind::Date)
            format = TypedDate;
        if (format == 0 && cell.Align <= 1)
            return nullptr;
        // Alignment fills the low 8 bits and the format the bits above, so different pairs cannot
        // collide: format 3 with alignment 2 gives 3 * 256 + 2 = 770.
        const std::uint64_t key = (std::uint64_t{format} << 8) | cell.Align;
        // Neighbouring cells often look alike, and this spares them the map lookup.
        if (key == FLastKey)
            return FLast;
        auto [it, added] = FFormats.try_emplace(key, nullptr);
        if (added) {
            lxw_format* made = workbook_add_format(FFile);
            if (format == TypedDate)
                format_set_num_format_index(made, ShortDateIndex);
            else if (format != 0)
                format_set_num_format(made, FWorkbook.FileFormats[format].c_str());
            // The cell's numbering runs one ahead of the library's: 2 becomes 1, which is
            // LXW_ALIGN_LEFT. An aligned cell with format 0 gets no number format and so stays
            // general.
            if (cell.Align > 1)
                format_set_align(made, static_cast<std::uint8_t>(cell.Align - 1));
            it->second = made;
        }
        FLastKey = key;
        FLast = it->second;
        return FLast;
    }

private:
    lxw_workbook* FFile;
    const TWorkbook& FWorkbook;
    std::unordered_map<std::uint64_t, lxw_format*> FFormats;
    // A key uses 40 bits at most, so all ones matches none and the first call cannot return the
    // null FLast by mistake.
    std::uint64_t FLastKey = ~std::uint64_t{0};
    lxw_format* FLast = nullptr;
};

[[noreturn]] void Fail(const std::string& path, const std::string& why, const std::string& member)
{
    throw EOleError("'" + member + "': cannot write \"" + path + "\": " + why, member);
}

}  // namespace

void WriteXlsxFile(const TWorkbook& workbook, const std::string& path, const std::string& member)
{
    // Rows go out in order, so the writer may keep only the current one.
    lxw_workbook_options options{};
    // In this mode the library flushes each row when a later one begins, so a cell of an earlier
    // row could no longer be written. The loops below must keep going row by row.
    options.constant_memory = 1;
    lxw_workbook* file = workbook_new_opt(path.c_str(), &options);
    if (!file)
        Fail(path, "the file cannot be made", member);
    TFormatCache formats(file, workbook);
    lxw_error error = LXW_NO_ERROR;
    for (const auto& sheet : workbook.Sheets) {
        lxw_worksheet* out = workbook_add_worksheet(file, sheet->Name.c_str());
        if (!out) {
            error = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        // Library columns count from 0, as the vector does; a width of 0 is passed over and leaves
        // the default.
        for (std::size_t column = 0; column < sheet->ColumnWidths.size(); ++column)
            if (sheet->ColumnWidths[column] > 0)
                worksheet_set_column(out, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                    sheet->ColumnWidths[column], nullptr);
        for (std::size_t row = 0; row < sheet->Rows.size() && error == LXW_NO_ERROR; ++row) {
            const auto& cells = sheet->Rows[row];
            for (std::size_t column = 0; column < cells.size(); ++column) {
                const TCell& cell = cells[column];
                const auto r = static_cast<lxw_row_t>(row);
                const auto c = static_cast<lxw_col_t>(column);
                lxw_format* format = formats.For(cell);
                switch (cell.Kind) {
                // An empty cell is written only if it has a style to keep; otherwise nothing goes
                // into the file.
                case TCellKind::Empty: error = format ? worksheet_write_blank(out, r, c, format) : LXW_NO_ERROR; break;
                case TCellKind::Number:
                // A date is a number in the file as well; its format alone makes a reader show it
                // as a date.
                case TCellKind::Date: error = worksheet_write_number(out, r, c, cell.Number, format); break;
                case TCellKind::Boolean: error = worksheet_write_boolean(out, r, c, cell.Number != 0, format); break;
                case TCellKind::Text:
                    // The library wants a NUL-terminated string, which SetText provides by ending
                    // each text in the buffer with one.
                    error = worksheet_write_string(out, r, c, sheet->Texts.data() + cell.Text.Offset, format);
                    break;
                }
                if (error != LXW_NO_ERROR)
                    break;
            }
        }
        if (error != LXW_NO_ERROR)
            break;
    }
    // Closing is what builds the file and frees the library's memory, so it also runs after an
    // error. The earlier error is the one reported, since it is the cause.
    const lxw_error closed = workbook_close(file);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        Fail(path, lxw_strerror(error), member);
}
