#pragma once

// Where a dataset's rows come from. A cursor walks forward only; a dataset that needs to
// go back starts it again. Rows are arrays of QVariant, one per column, and stay valid
// until the cursor is asked for another row that is not the one the dataset keeps.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace detail {

class TCursor {
public:
    virtual ~TCursor() = default;
    // The next row, written anywhere but over `keep`; null after the last row (and then
    // `keep` is still readable).
    virtual const QVariant* Fetch(const QVariant* keep) = 0;
    // Back to before the first row.
    virtual void Restart() = 0;
    // The rows from the start that `accept` takes (all rows when it is empty), without
    // moving this cursor.
    virtual std::int64_t Count(const std::function<bool(const QVariant*)>& accept) = 0;

    // Columns whose values tell records apart (rowid, primary key), for bookmarks that
    // must find their record again after the order or the filter changed. Empty when the
    // source has none.
    std::vector<int> KeyColumns;
};

// A forward-only query: nothing but the current row is held, whatever the row count.
class TSqlCursor : public TCursor {
public:
    // `context` starts every error message ("Table1: cannot open table 'Invoices'").
    // `countSql`, when not empty, counts the rows in one statement with the same values.
    TSqlCursor(QSqlDatabase db, QString sql, std::vector<QVariant> binds, int columns, QString countSql,
               std::string context);

    // Runs the statement; raises EDatabaseError with the driver's reason.
    void Execute();
    QSqlRecord Record() const;

    const QVariant* Fetch(const QVariant* keep) override;
    void Restart() override;
    std::int64_t Count(const std::function<bool(const QVariant*)>& accept) override;

private:
    void Prepare(QSqlQuery& query, const QString& sql) const;
    [[noreturn]] void Fail(const QSqlQuery& query, const char* what) const;

    QSqlDatabase FDb;
    QString FSql;
    QString FCountSql;
    std::vector<QVariant> FBinds;
    int FColumns = 0;
    std::string FContext;
    QSqlQuery FQuery;
    // Two row buffers, so that rows the dataset's filter rejects never overwrite the
    // record it shows.
    std::vector<QVariant> FRows[2];
};

// The reason a driver gives for a failure: its own text, else Qt's.
std::string SqlErrorText(const QSqlError& error);

} // namespace detail
