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
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qmprint::detail {

struct TSqliteLibrary;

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
    // source has none; a record with NULL in them is known by its values instead.
    std::vector<int> KeyColumns;
};

// A forward-only query: nothing but the current row is held, whatever the row count.
class TSqlCursor : public TCursor {
public:
    // `context` starts every error message ("Table1: cannot open table 'Invoices'").
    // `countSql`, when not empty, counts the rows in one statement with the same values;
    // one the driver refuses (a subquery a statement cannot be) leaves the count to a walk.
    TSqlCursor(
        QSqlDatabase db, QString sql, std::vector<QVariant> binds, int columns, QString countSql, std::string context);

    // Runs the statement; raises EDatabaseError with the driver's reason.
    void Execute();
    QSqlRecord Record() const;
    // On a SQLite connection, the cursor that walks on from the row Execute stepped onto
    // through the sqlite3 library; null on other drivers, or where the library cannot be
    // loaded. This cursor is spent then.
    std::unique_ptr<TCursor> TakeSqlite();

    const QVariant* Fetch(const QVariant* keep) override;
    void Restart() override;
    std::int64_t Count(const std::function<bool(const QVariant*)>& accept) override;

private:
    // False when the driver refuses `sql`, or raises when `raise`.
    bool Prepare(QSqlQuery& query, const QString& sql, bool raise = true) const;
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

// A forward-only walk of a SQLite connection stepped through the sqlite3 library on the
// handle Qt opened. Qt SQL's row cache, a variant per value and SQLite's conversion of
// text to UTF-16 cost more than the walk itself. Values come in the kinds Qt's driver
// gives (qlonglong, double, QString, QByteArray, a null QString for NULL), errors with
// the same texts, so the rest of the layer cannot tell the two apart. `sqlite` is the
// library the driver runs on (Sqlite()).
class TSqliteCursor : public TCursor {
public:
    TSqliteCursor(const TSqliteLibrary& sqlite, sqlite3* handle, QSqlDatabase db, std::string sql,
        std::vector<QVariant> binds, int columns, std::string countSql, std::string context);
    ~TSqliteCursor() override;
    // Walks on from the row `query` stepped onto (its exec), reading its statement; the
    // query keeps the statement and stays untouched while this cursor lives.
    TSqliteCursor(const TSqliteLibrary& sqlite, sqlite3* handle, QSqlDatabase db, QSqlQuery query, std::string sql,
        std::vector<QVariant> binds, int columns, std::string countSql, std::string context);
    TSqliteCursor(const TSqliteCursor&) = delete;
    TSqliteCursor& operator=(const TSqliteCursor&) = delete;

    // Runs the statement up to its first row; raises EDatabaseError with SQLite's reason.
    void Execute();

    const QVariant* Fetch(const QVariant* keep) override;
    void Restart() override;
    std::int64_t Count(const std::function<bool(const QVariant*)>& accept) override;

private:
    // Null when SQLite refuses `sql`, or raises when `raise`.
    sqlite3_stmt* Prepare(const std::string& sql, bool raise = true) const;
    [[noreturn]] void Fail(const char* what) const;

    const TSqliteLibrary& FSqlite;
    sqlite3* FHandle;
    // Keeps the connection open while the statement lives.
    QSqlDatabase FDb;
    std::string FSql;
    std::string FCountSql;
    std::vector<QVariant> FBinds;
    int FColumns = 0;
    std::string FContext;
    sqlite3_stmt* FStatement = nullptr;
    // The owner of FStatement when it came from Qt SQL's exec; it finalizes it.
    QSqlQuery FOwner;
    bool FBorrowed = false;
    // Execute has stepped onto the first row and Fetch has yet to hand it out.
    bool FFirstPending = false;
    // Stepping on after the last row would start the statement again.
    bool FDone = false;
    std::vector<QVariant> FRows[2];
};

// Runs `sql` on `db` through the cursor that suits its driver: SQLite's own for QSQLITE,
// Qt SQL's for the others (and for QSQLITE where libsqlite3 cannot be loaded). Arguments as TSqlCursor's.
std::unique_ptr<TCursor> RunCursor(const QSqlDatabase& db, const QString& sql, std::vector<QVariant> binds, int columns,
    const QString& countSql, std::string context);

}  // namespace qmprint::detail
