#include "preview/StringGridModel_p.h"

namespace qmprint::detail {

namespace {
const std::string emptyCell;
}

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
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
    return QString::fromStdString(Cell(index.column(), index.row()));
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
    if (FRowCount > 0 && FColCount > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, FColCount - 1));
}

const std::string& StringGridModel::Cell(int col, int row) const
{
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    if (r >= FRows.size() || c >= FRows[r].size())
        return emptyCell;
    return FRows[r][c];
}

void StringGridModel::SetCell(int col, int row, const std::string& value)
{
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    if (r >= FRows.size()) {
        if (value.empty())
            return;
        FRows.resize(r + 1);
    }
    auto& cells = FRows[r];
    if (c >= cells.size()) {
        if (value.empty())
            return;
        cells.resize(c + 1);
    }
    cells[c] = value;
    if (row < FRowCount && col < FColCount) {
        const QModelIndex changed = index(row, col);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

}  // namespace qmprint::detail
