#pragma once

// The workbook of the built-in spreadsheet server: compact cells (16 bytes each, texts kept
// in one buffer per block of rows), number formats kept once per workbook.

#include "platform/text/FormatSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The cells of a sheet, in blocks of rows. A sheet larger than a few megabytes keeps the
// blocks it is not working on in a temporary file (in the folder TMPDIR names, else /tmp),
// so that a workbook of a million rows holds a bounded amount of memory, as a spreadsheet
// application's own file does; the blocks come back as they are reached. A reference or a
// text a call returns is good until the next call on the same sheet.
class TSheet {
public:
    TSheet();
    ~TSheet();
    TSheet(const TSheet&) = delete;
    TSheet& operator=(const TSheet&) = delete;

    std::string Name;
    // Widths in characters by column - 1; 0 keeps the default width.
    std::vector<double> ColumnWidths;

    // The cell, made (with the rows and cells before it) when missing.
    TCell& At(std::uint32_t row, std::uint32_t column);
    // The cell, or null when it was never made.
    const TCell* Find(std::uint32_t row, std::uint32_t column) const;
    // The text of a text cell of `row`.
    std::string_view TextOf(std::uint32_t row, const TCell& cell) const;
    // Makes the cell a text cell holding `text`.
    void SetText(std::uint32_t row, std::uint32_t column, std::string_view text);
    // The rows up to the last one made.
    std::uint32_t RowCount() const { return FRowCount; }
    // Calls `visit` for every row in order, with its index from 0, its cells (column - 1) and
    // the texts its text cells point into (each text ends with a NUL, so the writer needs no
    // copy; a text holds none of its own: "Value" takes a NUL in as U+FFFD).
    void ForEachRow(
        const std::function<void(std::uint32_t row, const std::vector<TCell>& cells, const char* texts)>& visit) const;
    // Why rows kept in the temporary file could not be read back (the sheet is then not
    // whole); empty while it is.
    const std::string& Failure() const { return FFailure; }

    // The memory a sheet keeps its rows in before it moves blocks out, and the rows of a
    // block; for tests of the temporary file with small sheets (0 puts the default back).
    static void SetMemoryLimit(std::size_t bytes);
    static constexpr std::uint32_t BlockRows = 4096;

private:
    struct TBlock;
    class TSpill;

    TBlock& Block(std::uint32_t row, bool change) const;
    void Load(std::size_t index) const;
    void Evict(std::size_t keep) const;
    std::size_t Measure(const TBlock& block) const;

    mutable std::vector<std::unique_ptr<TBlock>> FBlocks;
    mutable std::unique_ptr<TSpill> FSpill;
    mutable std::size_t FCurrent = SIZE_MAX;
    mutable std::size_t FResident = 0;  // bytes of the blocks in memory, as last measured
    mutable std::uint64_t FClock = 0;
    mutable std::string FFailure;
    mutable bool FInMemory = false;  // the temporary file could not take a block
    std::uint32_t FRowCount = 0;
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
