#pragma once

// The cells of a TStringGrid. Texts are kept as given (UTF-8) and turned into Qt text only
// for the cells being painted; rows and columns beyond the counts may hold text too.

#include <QAbstractTableModel>

#include <string>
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

    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& value);

private:
    std::vector<std::vector<std::string>> FRows;
    int FRowCount = 2;
    int FColCount = 2;
    int FFixedRows = 1;
    int FFixedCols = 1;
};

}  // namespace qmprint::detail
