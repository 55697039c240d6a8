/*
 * Runs a statement through QSqlQuery and hands out its records one at a time as arrays of
 * QVariant. Execute must come first: it opens the result that Fetch walks and settles the column
 * count that Fetch and Count rely on. Count works on a query of its own and leaves the walk's
 * position alone. TakeSqlite can pass the running statement on to a TSqliteCursor, after which
 * this cursor is spent.
 */
#include "platform/data/Cursor_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Schema_p.h"
#include "platform/data/SqliteLibrary_p.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

namespace qmprint::detail {

std::string SqlErrorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown driver error");
    return text.toStdString();
}

// A column count of 0 means not known yet: Execute then takes it from the result, and Fetch sizes
// the buffers to match.
TSqlCursor::TSqlCursor(
    QSqlDatabase db, QString sql, std::vector<QVariant> binds, int columns, QString countSql, std::string context)
    : FDb(std::move(db)),
      FSql(std::move(sql)),
      FCountSql(std::move(countSql)),
      FBinds(std::move(binds)),
      FColumns(columns),
      FContext(std::move(context)),
      FQuery(FDb)
{
    FRows[0].resize(static_cast<std::size_t>(columns));
    FRows[1].resize(static_cast<std::size_t>(columns));
}

// The query is a parameter because the failing one may be Count's own rather than FQuery.
void TSqlCursor::Fail(const QSqlQuery& query, const char* what) const
{
    throw EDatabaseError(FContext + ": " + what + ": " + SqlErrorText(query.lastError()));
}

bool TSqlCursor::Prepare(QSqlQuery& query, const QString& sql, bool raise) const
{
    // Forward only, Qt keeps no copy of the rows already read: SQLite then holds the
    // current row only. The PostgreSQL driver's forward-only mode allows one open result
    // per connection (a second statement, such as a count, drops the first); there the
    // client library holds the result of the statement instead, as it does by default.
    query.setForwardOnly(DialectOf(FDb) != TDialect::PostgreSQL);
    if (!query.prepare(sql)) {
        if (!raise)
            return false;
        Fail(query, "the statement was refused");
    }
    // The same values serve FSql and FCountSql, so both need the same placeholders in the same
    // order.
    for (const QVariant& v : FBinds)
        query.addBindValue(v);
    return true;
}

void TSqlCursor::Execute()
{
    // A fresh query drops the previous result, so Restart runs the statement again and may see
    // changed data.
    FQuery = QSqlQuery(FDb);
    Prepare(FQuery, FSql);
    if (!FQuery.exec())
        Fail(FQuery, "the statement failed");
    if (FColumns == 0)
        FColumns = FQuery.record().count();
}

QSqlRecord TSqlCursor::Record() const
{
    return FQuery.record();
}

const QVariant* TSqlCursor::Fetch(const QVariant* keep)
{
    if (!FQuery.next()) {
        // next() also says false for a failed step (a lock, a broken file): that must not
        // read as the end of the data.
        if (FQuery.lastError().isValid())
            Fail(FQuery, "reading the next record failed");
        return nullptr;
    }
    // The row in `keep` survives and the other buffer is overwritten. Passing each result back in,
    // the calls fill FRows[0], FRows[1], FRows[0] and so on, so a row lasts until its buffer's
    // next turn.
    std::vector<QVariant>& row = (keep == FRows[0].data()) ? FRows[1] : FRows[0];
    if (row.size() != static_cast<std::size_t>(FColumns))
        row.resize(static_cast<std::size_t>(FColumns));
    for (int i = 0; i < FColumns; ++i)
        row[static_cast<std::size_t>(i)] = FQuery.value(i);
    return row.data();
}

void TSqlCursor::Restart()
{
    Execute();
}

std::int64_t TSqlCursor::Count(const std::function<bool(const QVariant*)>& accept)
{
    QSqlQuery query(FDb);
    // `accept` needs the values of each row, so the count statement serves only without it. If
    // that statement is refused, the rows are counted one by one instead; if it fails while
    // running, that is an error.
    if (!accept && !FCountSql.isEmpty() && Prepare(query, FCountSql, false)) {
        if (!query.exec() || !query.next())
            Fail(query, "counting the records failed");
        return query.value(0).toLongLong();
    }
    Prepare(query, FSql);
    if (!query.exec())
        Fail(query, "counting the records failed");
    std::vector<QVariant> row(static_cast<std::size_t>(FColumns));
    std::int64_t count = 0;
    while (query.next()) {
        for (int i = 0; i < FColumns; ++i)
            row[static_cast<std::size_t>(i)] = query.value(i);
        if (!accept || accept(row.data()))
            ++count;
    }
    if (query.lastError().isValid())
        Fail(query, "counting the records failed");
    return count;
}

std::unique_ptr<TCursor> TSqlCursor::TakeSqlite()
{
    const QVariant handle = FDb.driver() ? FDb.driver()->handle() : QVariant();
    const QVariant statement = FQuery.result() ? FQuery.result()->handle() : QVariant();
    // The type names are checked first because the casts below read the variants' raw data as
    // these pointer types.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0 || !statement.isValid()
        || qstrcmp(statement.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection || !*static_cast<sqlite3_stmt* const*>(statement.constData()))
        return nullptr;
    const TSqliteLibrary* sqlite = Sqlite();
    if (!sqlite)
        return nullptr;
    // Until here nothing has been moved, so a nullptr result leaves this cursor usable. The new
    // cursor keeps the query, which owns the statement. It takes the statement's current row as
    // still unread, so the handover belongs between Execute and the first Fetch.
    auto cursor = std::make_unique<TSqliteCursor>(*sqlite, connection, FDb, std::move(FQuery), FSql.toStdString(),
        std::move(FBinds), FColumns, FCountSql.toStdString(), std::move(FContext));
    cursor->KeyColumns = std::move(KeyColumns);
    return cursor;
}

}  // namespace qmprint::detail
