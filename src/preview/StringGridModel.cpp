/*
 * Keeps cells in one flat array, cell (c, r) at r * FStride + c, apart from the row and column
 * counts that Qt sees. SetCell and SetCellValue make room through Reserve, fill the cell and
 * report it through Changed. Text lives in FText, whose size is the Room of the text cells plus
 * FUnused; both setters add to FUnused when they abandon a place, and SetCell calls Compact once
 * it grows too large.
 */
#include "preview/StringGridModel_p.h"

#include "platform/core/Exceptions.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatFloat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace qmprint::detail {

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : FRowCount;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FColCount;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const std::string_view text = Cell(index.column(), index.row());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed cells are titles: the cursor and the selection never land on them.
    if (IsFixed(index.column(), index.row()))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Qt's ranges include both ends: going from 2 rows to 5 inserts 2 to 4, and going back removes 2
// to 4. Stored cells are left alone, so their texts show again if the count grows back.
void StringGridModel::SetRowCount(int value)
{
    if (value == FRowCount)
        return;
    if (value > FRowCount) {
        beginInsertRows(QModelIndex(), FRowCount, value - 1);
        FRowCount = value;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), value, FRowCount - 1);
        FRowCount = value;
        endRemoveRows();
    }
}

void StringGridModel::SetColCount(int value)
{
    if (value == FColCount)
        return;
    if (value > FColCount) {
        beginInsertColumns(QModelIndex(), FColCount, value - 1);
        FColCount = value;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), value, FColCount - 1);
        FColCount = value;
        endRemoveColumns();
    }
}

void StringGridModel::SetFixed(int rows, int cols)
{
    if (rows == FFixedRows && cols == FFixedCols)
        return;
    FFixedRows = rows;
    FFixedCols = cols;
    // An empty table has no valid corner indexes to report.
    if (FRowCount > 0 && FColCount > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, FColCount - 1));
}

void StringGridModel::Reserve(std::size_t c, std::size_t r)
{
    // Widening comes first, so that the rows added below use the new stride. With 10 columns, the
    // first cell makes the stride 10; a later column 12 makes it max(13, 10, 20) = 20. Texts stay
    // put, as the copied cells carry their offsets along.
    if (c >= FStride) {
        // A report sets its column count before its cells: its rows are laid out once.
        const std::size_t stride = std::max({c + 1, static_cast<std::size_t>(std::max(FColCount, 0)), FStride * 2});
        std::vector<TCell> cells(FRows * stride);
        for (std::size_t row = 0; row < FRows; ++row)
            std::copy_n(FCells.begin() + static_cast<std::ptrdiff_t>(row * FStride), FStride,
                cells.begin() + static_cast<std::ptrdiff_t>(row * stride));
        FCells.swap(cells);
        FStride = stride;
    }
    // At stride 10, 100 rows fill 1000 cells; row 100 needs 1010 but gets 1500, enough up to row
    // 149. Cell checks against FRows, so the spare cells stay out of reach.
    if (r >= FRows) {
        FRows = r + 1;
        // Rows come one at a time: the cells grow by halves of what they hold, not by a row.
        if (FCells.size() < FRows * FStride)
            FCells.resize(std::max(FRows * FStride, FCells.size() + FCells.size() / 2));
    }
}

void StringGridModel::SetCell(int col, int row, std::string_view value)
{
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    // Cell already gives an empty text there, so nothing is stored or reported.
    if ((c >= FStride || r >= FRows) && value.empty())
        return;
    // The largest 32-bit number is ValueRoom, so a text's Room must stay below it.
    if (value.size() > std::numeric_limits<std::uint32_t>::max() - 1)
        throw EInvalidOperation("Grid cell text too long");
    // Must come before the reference is taken, as it may replace the array.
    Reserve(c, r);
    TCell& cell = FCells[r * FStride + c];
    const auto length = static_cast<std::uint32_t>(value.size());
    // A text that fits is written over the old one, and Room keeps its size: 5 bytes in a place of
    // 8 leave room for 8 later.
    if (cell.Room != ValueRoom && length <= cell.Room) {
        std::copy(value.begin(), value.end(), FText.begin() + static_cast<std::ptrdiff_t>(cell.Offset));
        cell.Length = length;
    } else {
        if (cell.Room != ValueRoom)
            FUnused += cell.Room;
        cell.Offset = FText.size();
        cell.Length = length;
        cell.Room = length;
        FText.append(value);
        // Both limits must be passed: 5001 unused bytes of 10000 compact, 4000 of 6000 do not. The
        // cell reference stays good, as Compact rewrites cells in place.
        if (FUnused > 4096 && FUnused > FText.size() / 2)
            Compact();
    }
    Changed(col, row);
}

void StringGridModel::SetCellValue(int col, int row, double value, int format)
{
    if (format < 0 || static_cast<std::size_t>(format) >= FFormats.size())
        throw EInvalidOperation("Grid cell format out of range");
    // A moment outside the calendar has no text: its error comes now, from the call that
    // stored it, as it would have from formatting it then, and never while painting.
    static const double firstDay = EncodeDate(1, 1, 1);
    static const double lastDay = EncodeDate(9999, 12, 31);
    // The margin of a day keeps times on the last day as values: lastDay + 0.5 passes, lastDay + 1
    // does not.
    if (FFormats[static_cast<std::size_t>(format)].Date
        && !(std::isfinite(value) && value > firstDay - 1 && value < lastDay + 1)) {
        // DateToStr runs before the cell is touched, so if it throws, the old content stays.
        SetCell(col, row, DateToStr(value, FFormats[static_cast<std::size_t>(format)].Settings));
        return;
    }
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    Reserve(c, r);
    TCell& cell = FCells[r * FStride + c];
    if (cell.Room != ValueRoom)
        FUnused += cell.Room;
    // The bits go in unchanged, which compiles only where size_t is as large as a double.
    cell.Offset = std::bit_cast<std::size_t>(value);
    cell.Length = static_cast<std::uint32_t>(format);
    cell.Room = ValueRoom;
    Changed(col, row);
}

// Equal formats share a number. Formats are only appended, so the numbers held in cells stay
// valid; changed settings get a new number and leave earlier cells as they were.
int StringGridModel::AddFormat(std::string_view pattern, bool date, const TFormatSettings& settings)
{
    for (std::size_t i = 0; i < FFormats.size(); ++i)
        if (FFormats[i].Date == date && FFormats[i].Pattern == pattern && FFormats[i].Settings == settings)
            return static_cast<int>(i);
    FFormats.push_back({std::string(pattern), date, settings});
    return static_cast<int>(FFormats.size()) - 1;
}

std::string_view StringGridModel::ValueText(const TCell& cell) const
{
    const TFormat& format = FFormats[cell.Length];
    const double value = std::bit_cast<double>(cell.Offset);
    // Kept in a member because the returned view must outlive this call.
    FValueText = format.Date ? DateToStr(value, format.Settings) : FormatFloat(format.Pattern, value, format.Settings);
    return FValueText;
}

void StringGridModel::Changed(int col, int row)
{
    // Cells beyond the counts have no index in the view; they appear when the counts grow.
    if (row < FRowCount && col < FColCount) {
        const QModelIndex changed = index(row, col);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void StringGridModel::Compact()
{
    std::string text;
    // Enough for what is copied, since shortened texts also lose their spare room here.
    text.reserve(FText.size() - FUnused);
    for (TCell& cell : FCells) {
        // A value cell's Offset is a number's bits, not a place in FText.
        if (cell.Room == ValueRoom)
            continue;
        const std::size_t offset = text.size();
        text.append(FText, cell.Offset, cell.Length);
        cell.Offset = offset;
        cell.Room = cell.Length;
    }
    FText.swap(text);
    FUnused = 0;
}

}  // namespace qmprint::detail
