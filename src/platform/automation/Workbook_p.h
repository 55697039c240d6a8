#pragma once

// The in-memory workbook of the built-in spreadsheet server: compact cells (16 bytes each,
// texts kept in one buffer per sheet), number formats kept once per workbook.

#include "platform/text/FormatSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TCellKind : std::uint8_t { Empty, Number, Date, Text, Boolean };

struct TCell {
    union {
        double Number;
        struct {
            std::uint32_t Offset;
            std::uint32_t Length;
        } Text;
    };
    // Index into TWorkbook::Formats; 0 is the general format.
    std::uint32_t Format = 0;
    TCellKind Kind = TCellKind::Empty;
    // Horizontal alignment in the numbering of the "HorizontalAlignment" member, 1 general.
    std::uint8_t Align = 1;

    TCell() : Number(0) {}
};
static_assert(sizeof(TCell) == 16);

struct TSheet {
    std::string Name;
    // Rows[row - 1][column - 1]; rows and cells exist up to the last one written.
    std::vector<std::vector<TCell>> Rows;
    // Widths in characters by column - 1; 0 keeps the default width.
    std::vector<double> ColumnWidths;
    // The texts of the text cells, each followed by a NUL so the writer needs no copy (a
    // text holds none of its own: "Value" takes a NUL in as U+FFFD).
    std::string Texts;

    // The cell, made (with the rows and cells before it) when missing.
    TCell& At(std::uint32_t row, std::uint32_t column);
    // The cell, or null when it was never made.
    const TCell* Find(std::uint32_t row, std::uint32_t column) const;
    std::string_view TextOf(const TCell& cell) const { return {Texts.data() + cell.Text.Offset, cell.Text.Length}; }
    void SetText(TCell& cell, std::string_view text);
};

struct TWorkbook {
    std::vector<std::unique_ptr<TSheet>> Sheets;
    // Format codes as the client wrote them (with the locale's separators), and as the file
    // keeps them, read with the locale of the moment they were set; [0] is "General".
    std::vector<std::string> Formats{"General"};
    std::vector<std::string> FileFormats{"General"};
    std::unordered_map<std::string, std::uint32_t> FormatIndex{{"General", 0}};
    // Set by every change, cleared when the workbook is written.
    bool Changed = true;

    TWorkbook();
    TSheet& AddSheet();
    // The index of a format code, kept with its file form when new.
    std::uint32_t FormatNumber(const std::string& code, const TFormatSettings& settings);
};

// The largest row and column a worksheet has.
constexpr std::uint32_t MaxRows = 1048576;
constexpr std::uint32_t MaxColumns = 16384;
