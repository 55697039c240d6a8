#include "platform/data/Schema_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Cursor_p.h"
#include "platform/data/FieldTypeMapping.h"
#include "platform/text/Utf8.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace qmprint::detail {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string StandardQuote(const std::string& name, char quote)
{
    std::string out(1, quote);
    for (char c : name) {
        out += c;
        // Doubling the quote keeps it part of the name instead of ending it: a"b becomes "a""b".
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

}  // namespace

void FailQuery(const std::string& context, const std::string& what, const QSqlQuery& query)
{
    throw EDatabaseError(context + ": " + what + ": " + SqlErrorText(query.lastError()));
}

TDialect DialectOf(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    // A prefix is enough for SQLite, while PostgreSQL's driver name must match exactly.
    if (driver.startsWith(QLatin1String("QSQLITE")))
        return TDialect::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return TDialect::PostgreSQL;
    // MySQL and MariaDB land here too; QuoteName tells them apart by driver name where it matters.
    return TDialect::Other;
}

std::string QuoteName(const QSqlDatabase& db, const std::string& name, bool tableName)
{
    switch (DialectOf(db)) {
    case TDialect::SQLite: return StandardQuote(name, '"');
    case TDialect::PostgreSQL: {
        // "schema.table" as the driver lists tables of other schemas.
        std::size_t dot = tableName ? name.find('.') : std::string::npos;
        // Each part needs its own quotes: sales.orders becomes "sales"."orders", because
        // "sales.orders" would name one relation with a dot in it. Only the first dot splits, and
        // a field name is never split.
        if (dot != std::string::npos)
            return StandardQuote(name.substr(0, dot), '"') + "." + StandardQuote(name.substr(dot + 1), '"');
        return StandardQuote(name, '"');
    }
    case TDialect::Other:
        // MySQL by default reads double quotes as a string literal, so names take backquotes.
        if (db.driverName() == QLatin1String("QMYSQL") || db.driverName() == QLatin1String("QMARIADB"))
            return StandardQuote(name, '`');
        return db.driver()
            ->escapeIdentifier(Q(name), tableName ? QSqlDriver::TableName : QSqlDriver::FieldName)
            .toStdString();
    }
    // Each case above returns; this line only gives the function a value after the switch.
    return name;
}

std::string FindTable(const QSqlDatabase& db, const std::string& name)
{
    // Tables come before views, so a table wins when only the letter case differs from the wanted
    // name.
    const QStringList tables = db.tables(QSql::Tables) + db.tables(QSql::Views);
    const QString wanted = Q(name);
    // The exact spelling is tried over the whole list first. With both Orders and orders present,
    // "orders" finds its own table, while "ORDERS" gets whichever is listed first.
    for (const QString& t : tables)
        if (t == wanted)
            return t.toStdString();
    for (const QString& t : tables)
        if (t.compare(wanted, Qt::CaseInsensitive) == 0)
            return t.toStdString();
    return std::string();
}

std::vector<TColumnInfo> TableColumns(const QSqlDatabase& db, const std::string& table)
{
    std::vector<TColumnInfo> columns;
    const std::string context = "table '" + table + "'";
    switch (DialectOf(db)) {
    case TDialect::SQLite: {
        // The AUTOINCREMENT keyword is only in the table's own SQL.
        QSqlQuery sql(db);
        sql.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"));
        sql.addBindValue(Q(table));
        bool autoIncrement = false;
        // A failure here is not raised: the key column then merely stays ftInteger instead of
        // becoming ftAutoInc.
        if (sql.exec() && sql.next())
            autoIncrement = sql.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Q(QuoteName(db, table, true)))))
            FailQuery(context, "reading the columns failed", q);
        while (q.next()) {
            TColumnInfo c;
            c.Name = q.value(1).toString().toStdString();
            const std::string declared = q.value(2).toString().toStdString();
            c.Type = FieldTypeFromDeclaredType(declared, &c.Size);
            // table_info gives the column's place within the primary key, counted from 1, and 0
            // for a column outside it.
            const bool primaryKey = q.value(5).toInt() > 0;
            // SQLite allows AUTOINCREMENT only on a single INTEGER PRIMARY KEY column, so the flag
            // for the whole table and the key test together point at that column.
            if (c.Type == ftInteger && primaryKey && autoIncrement)
                c.Type = ftAutoInc;
            // SQLite's own rule for a column without a known type name is a numeric
            // affinity; text is what such columns hold in practice.
            if (c.Type == ftUnknown)
                c.Type = ftString;
            columns.push_back(std::move(c));
        }
        break;
    }
    case TDialect::PostgreSQL: {
        std::string schema;
        std::string name = table;
        // Split at the first dot, as QuoteName does, since the catalog keeps schema and table name
        // in separate columns.
        if (std::size_t dot = table.find('.'); dot != std::string::npos) {
            schema = table.substr(0, dot);
            name = table.substr(dot + 1);
        }
        QSqlQuery q(db);
        // A name without a schema is looked up in current_schema() alone, not along the whole
        // search path. For a column of a domain type the domain's name is taken in place of the
        // type beneath it.
        q.prepare(QStringLiteral(
            "SELECT column_name, coalesce(domain_name, data_type), character_maximum_length, column_default "
            "FROM information_schema.columns WHERE table_name = ? AND table_schema = "
            "coalesce(nullif(?, ''), current_schema()) ORDER BY ordinal_position"));
        q.addBindValue(Q(name));
        q.addBindValue(Q(schema));
        if (!q.exec())
            FailQuery(context, "reading the columns failed", q);
        while (q.next()) {
            TColumnInfo c;
            c.Name = q.value(0).toString().toStdString();
            c.Type = FieldTypeFromDeclaredType(q.value(1).toString().toStdString(), &c.Size);
            // The maximum length is null for text without a limit; Size then keeps what the
            // declared type gave.
            if (c.Type == ftString && !q.value(2).isNull())
                c.Size = q.value(2).toInt();
            // A serial column is an integer whose default draws from a sequence, such as
            // nextval('t_id_seq'::regclass).
            if (c.Type == ftInteger && q.value(3).toString().startsWith(QLatin1String("nextval(")))
                c.Type = ftAutoInc;
            if (c.Type == ftUnknown)
                c.Type = ftString;
            columns.push_back(std::move(c));
        }
        break;
    }
    case TDialect::Other: {
        // Without a declared type to read, the driver's meta type decides. A type the mapping does
        // not know stays as the mapping returns it here, with no fallback to ftString as in the
        // other two branches.
        const QSqlRecord record = db.record(Q(table));
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField f = record.field(i);
            TColumnInfo c;
            c.Name = f.name().toStdString();
            c.Type = FieldTypeFromMetaType(f.metaType());
            // Qt reports a negative length when it is not known; Size then stays 0.
            if (c.Type == ftString && f.length() > 0)
                c.Size = f.length();
            if (c.Type == ftInteger && f.isAutoValue())
                c.Type = ftAutoInc;
            columns.push_back(std::move(c));
        }
        break;
    }
    }
    return columns;
}

TRowKey RowKey(const QSqlDatabase& db, const std::string& table, const std::vector<TColumnInfo>& columns)
{
    TRowKey key;
    if (DialectOf(db) == TDialect::SQLite) {
        // A view answers "SELECT rowid" with NULL for every row, which would make any row
        // pass for any other; a table WITHOUT ROWID refuses the statement.
        QSqlQuery kind(db);
        // Temporary tables and views are listed only in sqlite_temp_master, so both lists are
        // asked.
        kind.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? "
                                    "UNION ALL SELECT type FROM sqlite_temp_master WHERE name = ?"));
        kind.addBindValue(Q(table));
        kind.addBindValue(Q(table));
        // If this query fails or finds nothing, the source counts as a table and the probe below
        // decides.
        const bool view = kind.exec() && kind.next() && kind.value(0).toString() == QLatin1String("view");
        if (!view) {
            // A column of the table may take one of the rowid's names; the next name then
            // still reaches the rowid.
            for (const char* name : {"rowid", "_rowid_", "oid"}) {
                // SQLite gives a real column precedence over the rowid alias of the same name. In
                // a table with its own "rowid" column, selecting rowid would read that column,
                // which need not be unique, so _rowid_ is tried next.
                bool taken = false;
                for (const TColumnInfo& c : columns)
                    taken |= SameText(c.Name, name);
                if (taken)
                    continue;
                QSqlQuery probe(db);
                // LIMIT 0 reads no row; whether the statement is accepted is the whole answer.
                if (probe.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0")
                                   .arg(QLatin1String(name), Q(QuoteName(db, table, true))))) {
                    key.Expressions.push_back(name);
                    key.Hidden = true;
                    return key;
                }
                // The three names stand for the same rowid, so when a free one is refused the
                // others would be too, and the primary key is left to try.
                break;
            }
        }
    }
    // Reached for views, tables without a usable rowid and the other databases. Hidden stays
    // false, as these names are columns of the table. Without a primary key the loop adds nothing
    // and the key stays empty.
    const QSqlIndex primary = db.primaryIndex(Q(table));
    for (int i = 0; i < primary.count(); ++i)
        key.Expressions.push_back(primary.fieldName(i).toStdString());
    return key;
}

std::vector<std::pair<std::string, std::string>> IndexColumns(
    const QSqlDatabase& db, const std::string& table, const std::string& index, const std::string& context)
{
    std::vector<std::pair<std::string, std::string>> columns;
    switch (DialectOf(db)) {
    case TDialect::SQLite: {
        QSqlQuery list(db);
        if (!list.exec(QStringLiteral("PRAGMA index_list(%1)").arg(Q(QuoteName(db, table, true)))))
            FailQuery(context, "reading the indexes failed", list);
        std::string found;
        while (list.next())
            if (list.value(1).toString().compare(Q(index), Qt::CaseInsensitive) == 0)
                found = list.value(1).toString().toStdString();
        // Leaves the switch with no columns, which raises the "not found" error at the end.
        if (found.empty())
            break;
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(Q(QuoteName(db, found, false)))))
            FailQuery(context, "reading the index failed", info);
        // index_xinfo also lists columns the index merely carries, such as the rowid; key = 1
        // keeps those it sorts by. A null name marks an expression or the rowid, which has no
        // column name to give.
        while (info.next())
            if (info.value(5).toInt() == 1 && !info.value(2).isNull())
                columns.emplace_back(info.value(2).toString().toStdString(), info.value(3).toInt() == 1 ? " DESC" : "");
        break;
    }
    case TDialect::PostgreSQL: {
        QSqlQuery q(db);
        // WITH ORDINALITY counts from 1 but indoption from 0, hence ord - 1. Ordering by ord keeps
        // the index's own column order, on which sorting depends.
        q.prepare(QStringLiteral("SELECT a.attname, ix.indoption[(k.ord - 1)::int] FROM pg_class t "
                                 "JOIN pg_index ix ON t.oid = ix.indrelid JOIN pg_class i ON i.oid = ix.indexrelid "
                                 "JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) ON true "
                                 "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
                                 "WHERE lower(t.relname) = lower(?) AND lower(i.relname) = lower(?) "
                                 "AND pg_table_is_visible(t.oid) ORDER BY k.ord"));
        q.addBindValue(Q(table));
        q.addBindValue(Q(index));
        if (!q.exec())
            FailQuery(context, "reading the index failed", q);
        while (q.next()) {
            // Bit 0: descending; bit 1: nulls first. Without words PostgreSQL puts nulls
            // last going up and first going down.
            const int option = q.value(1).toInt();
            const bool descending = option & 1;
            const bool nullsFirst = option & 2;
            std::string words = descending ? " DESC" : "";
            // Words are added only where the index departs from the default: option 0 gives none
            // and 3 gives " DESC", while 1 gives " DESC NULLS LAST" and 2 gives " NULLS FIRST".
            if (nullsFirst != descending)
                words += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
            columns.emplace_back(q.value(0).toString().toStdString(), words);
        }
        break;
    }
    case TDialect::Other: {
        // Qt describes only the primary index, so any other index name ends in the error below.
        const QSqlIndex primary = db.primaryIndex(Q(table));
        if (primary.name().compare(Q(index), Qt::CaseInsensitive) == 0)
            for (int i = 0; i < primary.count(); ++i)
                columns.emplace_back(primary.fieldName(i).toStdString(), primary.isDescending(i) ? " DESC" : "");
        break;
    }
    }
    if (columns.empty())
        throw EDatabaseError(context + ": index '" + index + "' not found in table '" + table + "'");
    return columns;
}

}  // namespace qmprint::detail
