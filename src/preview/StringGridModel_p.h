#pragma once

// The cells of a TStringGrid. Texts are kept as given (UTF-8) and turned into Qt text only
// for the cells being painted; rows and columns beyond the counts may hold text too.
//
// A report fills a grid of a hundred thousand rows cell by cell: the texts go one after
// the other into one buffer and each cell is a place in it, rows laid out at a common
// stride, so that filling allocates only when a buffer doubles. Numbers and dates may be
// kept as values with the format and settings they are shown with, and their texts made
// only for the cells that are painted or asked for.

#include "platform/text/FormatSettings.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmprint::detail {

class StringGridModel : public QAbstractTableModel {
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    void SetRowCount(int value);
    void SetColCount(int value);
    int FixedRows() const { return FFixedRows; }
    int FixedCols() const { return FFixedCols; }
    void SetFixed(int rows, int cols);
    bool IsFixed(int col, int row) const { return row < FFixedRows || col < FFixedCols; }

    // The cell's text; valid until the next SetCell or Cell.
    std::string_view Cell(int col, int row) const
    {
        const auto r = static_cast<std::size_t>(row);
        const auto c = static_cast<std::size_t>(col);
        if (c >= FStride || r >= FRows)
            return {};
        const TCell& cell = FCells[r * FStride + c];
        if (cell.Room == ValueRoom)
            return ValueText(cell);
        return {FText.data() + cell.Offset, cell.Length};
    }
    void SetCell(int col, int row, std::string_view value);
    // A number or date shown through `format` (from AddFormat), its text made when read.
    void SetCellValue(int col, int row, double value, int format);
    // A format for SetCellValue: FormatFloat's `pattern`, or DateToStr when `date`, both
    // with `settings` as they are now.
    int AddFormat(std::string_view pattern, bool date, const TFormatSettings& settings);

private:
    // A text cell: Length bytes at Offset in FText, which has Room bytes for it there (a
    // text rewritten no longer stays where it was). A value cell: Room is ValueRoom, Offset
    // holds the value's bits and Length its format.
    struct TCell {
        std::size_t Offset = 0;
        std::uint32_t Length = 0;
        std::uint32_t Room = 0;
    };
    static constexpr std::uint32_t ValueRoom = 0xFFFFFFFF;
    struct TFormat {
        std::string Pattern;
        bool Date = false;
        TFormatSettings Settings;
    };

    std::string_view ValueText(const TCell& cell) const;
    void Changed(int col, int row);

    // Makes room for cell (c, r), laying the rows out again when a row grows wider.
    void Reserve(std::size_t c, std::size_t r);
    // Drops the texts no cell shows any more, once they outweigh the ones it does.
    void Compact();

    std::vector<TCell> FCells;  // FRows rows of FStride cells
    std::size_t FStride = 0;
    std::size_t FRows = 0;
    std::string FText;
    std::size_t FUnused = 0;  // bytes of FText no cell holds
    std::vector<TFormat> FFormats;
    mutable std::string FValueText;  // the last value cell's text Cell gave
    int FRowCount = 2;
    int FColCount = 2;
    int FFixedRows = 1;
    int FFixedCols = 1;
};

}  // namespace qmprint::detail
