#pragma once

// What the database says about its tables, per driver: the columns with their declared
// types, the key that tells rows apart, the columns of a named index. Every name that
// goes into SQL text is one the database gave back here, quoted.

#include "platform/data/TFieldType.h"

#include <QSqlDatabase>

#include <string>
#include <vector>

namespace qmprint::detail {

enum class TDialect { SQLite, PostgreSQL, Other };
TDialect DialectOf(const QSqlDatabase& db);

struct TColumnInfo {
    std::string Name;
    TFieldType Type = ftUnknown;
    int Size = 0;
};

// "name" with inner quotes doubled (backquotes or the driver's own quoting where the
// standard form does not apply). A table name of PostgreSQL may carry its schema.
std::string QuoteName(const QSqlDatabase& db, const std::string& name, bool tableName);

// The table or view as the database spells it; empty when there is none. Letter case is
// ignored when the exact name is not found.
std::string FindTable(const QSqlDatabase& db, const std::string& name);
std::vector<TColumnInfo> TableColumns(const QSqlDatabase& db, const std::string& table);
// Columns that identify a row, to be selected after the fields: SQLite's rowid when the
// source is a table that has one (a view's reads as NULL), else the primary key; empty
// when there is neither. `hidden` tells whether they are extra expressions (true) or
// names among the columns (false).
struct TRowKey {
    std::vector<std::string> Expressions;
    bool Hidden = false;
};
TRowKey RowKey(const QSqlDatabase& db, const std::string& table, const std::vector<TColumnInfo>& columns);
// The columns of the named index of the table, in order, each with the ORDER BY words
// that sort as the index does (" DESC", and where the database has them " NULLS LAST").
// Raises EDatabaseError when the table has no such index.
std::vector<std::pair<std::string, std::string>> IndexColumns(
    const QSqlDatabase& db, const std::string& table, const std::string& index, const std::string& context);

// Raises EDatabaseError "<context>: <what>: <driver's reason>".
[[noreturn]] void FailQuery(const std::string& context, const std::string& what, const class QSqlQuery& query);

}  // namespace qmprint::detail
