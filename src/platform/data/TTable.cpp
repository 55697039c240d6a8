#include "platform/data/TTable.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Cursor_p.h"
#include "platform/data/FieldValue_p.h"
#include "platform/data/Filter_p.h"
#include "platform/data/Schema_p.h"
#include "platform/text/Utf8.h"

#include <QSqlError>
#include <QSqlQuery>

const TClassInfo& TTable::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TTable>("TTable", &TDBDataSet::StaticClass())
                                       .Reference<TDatabase>("Database", &TTable::Database, &TTable::SetDatabase)
                                       .String("TableName", &TTable::TableName, &TTable::SetTableName)
                                       .String("IndexFieldNames", &TTable::IndexFieldNames, &TTable::SetIndexFieldNames)
                                       .String("IndexName", &TTable::IndexName, &TTable::SetIndexName)
                                       .String("Filter", &TTable::Filter, &TTable::SetFilter)
                                       .Bool("Filtered", &TTable::Filtered, &TTable::SetFiltered, false)
                                       .Bool("Active", &TTable::Active, &TTable::SetActive, false)
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TTable::StaticClass()), true);

std::string Trim(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    std::size_t e = s.find_last_not_of(" \t");
    // For a blank string both searches give npos, and substr would throw on such a start.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

TTable::TTable(TComponent* AOwner) : TDBDataSet(AOwner) {}

void TTable::SetTableName(const std::string& value)
{
    CheckInactive("TableName");
    FTableName = value;
}

// Setting one order clears the other: giving IndexFieldNames "City" empties IndexName. Setting an
// empty value leaves the other property alone.
void TTable::ApplyOrder(std::string& field, const std::string& value, std::string& other)
{
    // An equal value is no change only if there is nothing to clear in the other property; this
    // spares an active table a needless reopening.
    if (value == field && (value.empty() || other.empty()))
        return;
    // Both are copied before either changes, since the other property may be cleared too and must
    // come back with this one.
    const std::string oldField = field;
    const std::string oldOther = other;
    field = value;
    if (!value.empty())
        other.clear();
    if (Active()) {
        try {
            Reopen();
        } catch (...) {
            // OpenCursor may reject the new order, for example for an unknown field. Only the two
            // strings are restored here before the exception goes on to the caller.
            field = oldField;
            other = oldOther;
            throw;
        }
    }
}

void TTable::SetIndexFieldNames(const std::string& value)
{
    ApplyOrder(FIndexFieldNames, value, FIndexName);
}

void TTable::SetIndexName(const std::string& value)
{
    ApplyOrder(FIndexName, value, FIndexFieldNames);
}

std::unique_ptr<qmprint::detail::TCursor> TTable::OpenCursor(std::vector<TFieldDef>& defs)
{
    const std::string context = DisplayName();
    if (Trim(FTableName).empty())
        throw EDatabaseError(context + ": no table name is set (TableName)");
    QSqlDatabase db = Connection();
    const std::string table = qmprint::detail::FindTable(db, Trim(FTableName));
    if (table.empty() && qmprint::detail::DialectOf(db) == qmprint::detail::TDialect::SQLite) {
        // The list of tables comes back empty when the schema cannot be read at all (the
        // file locked by another process, or damaged): that reason is the one to give.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")))
            throw EDatabaseError(context + ": the tables of '" + Database()->DatabaseName()
                + "' cannot be read: " + probe.lastError().text().trimmed().toStdString());
    }
    if (table.empty())
        throw EDatabaseError(context + ": table '" + FTableName + "' does not exist in "
            + (Database()->DatabaseName().empty() ? Database()->DriverName() : "'" + Database()->DatabaseName() + "'"));
    const std::vector<qmprint::detail::TColumnInfo> columns = qmprint::detail::TableColumns(db, table);
    if (columns.empty())
        throw EDatabaseError(context + ": table '" + table + "' has no columns that can be read");

    defs.clear();
    for (const qmprint::detail::TColumnInfo& column : columns)
        defs.push_back({column.Name, column.Type, column.Size});
    // The extra key column of a hidden rowid comes after the table's own ones.
    std::string keySelect;
    auto columnIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (SameText(columns[i].Name, name))
                return static_cast<int>(i);
        return -1;
    };

    // Key columns for bookmarks: rowid as an extra column, or the primary key's columns.
    std::vector<int> keyColumns;
    const qmprint::detail::TRowKey key = qmprint::detail::RowKey(db, table, columns);
    std::vector<std::string> keyOrder;
    int extra = 0;
    for (const std::string& expression : key.Expressions) {
        if (key.Hidden) {
            keySelect += ", " + expression;
            keyColumns.push_back(static_cast<int>(columns.size()) + extra++);
            keyOrder.push_back(expression);
        } else if (int i = columnIndex(expression); i >= 0) {
            keyColumns.push_back(i);
            keyOrder.push_back(qmprint::detail::QuoteName(db, columns[static_cast<std::size_t>(i)].Name, false));
        }
    }
    if (keyColumns.size() != key.Expressions.size()) {
        keyColumns.clear();
        keyOrder.clear();
    }
    const std::string from = " FROM " + qmprint::detail::QuoteName(db, table, true);

    std::string where;
    std::vector<QVariant> binds;
    FFilterInMemory = false;
    if (std::unique_ptr<qmprint::detail::TFilter> filter = ParseFilter(defs)) {
        int depth = 0;
        const std::string condition = filter->ToSql(
            [&](int field) {
                return qmprint::detail::QuoteName(db, columns[static_cast<std::size_t>(field)].Name, false);
            },
            binds, &depth);
        // SQLite's parser takes a few dozen nested parentheses and 32766 bound values; a
        // filter beyond either is still a valid filter, so the rows are filtered here instead.
        constexpr int MaxSqlNesting = 24;
        constexpr std::size_t MaxSqlValues = 32766;
        if (depth <= MaxSqlNesting && binds.size() <= MaxSqlValues) {
            where = " WHERE " + condition;
        } else {
            binds.clear();
            FFilterInMemory = true;
        }
    }

    std::string order;
    auto addOrder = [&](const std::string& term) { order += (order.empty() ? " ORDER BY " : ", ") + term; };
    if (!Trim(FIndexFieldNames).empty()) {
        std::string rest = FIndexFieldNames;
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t end = rest.find(';', start);
            std::string name = Trim(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (name.empty())
                throw EDatabaseError(context + ": IndexFieldNames '" + FIndexFieldNames + "' has an empty field name");
            int i = columnIndex(name);
            if (i < 0)
                throw EDatabaseError(context + ": index field '" + name + "' not found in table '" + table + "'");
            addOrder(qmprint::detail::QuoteName(db, columns[static_cast<std::size_t>(i)].Name, false));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    } else if (!Trim(FIndexName).empty()) {
        for (const auto& [name, words] : qmprint::detail::IndexColumns(db, table, Trim(FIndexName), context))
            addOrder(qmprint::detail::QuoteName(db, name, false) + words);
    }
    // Without an index the records come in the order of their key, as a table's records
    // do; with one, equal index values keep one order from one opening to the next, which
    // bookmarks rely on. (Without ORDER BY, SQLite may walk an index the filter uses.)
    for (const std::string& k : keyOrder)
        addOrder(k);

    // A table with declared fields shows those alone: the other columns are read as NULL,
    // in their places, so that SQLite neither fetches nor sorts what no field can show (a
    // report over a wide table prints a few of its columns). The key columns are read for
    // the bookmarks, and every column when the filter is applied here rather than in SQL.
    std::vector<bool> read(columns.size(), DeclaredFields().empty() || FFilterInMemory);
    for (const TField* field : DeclaredFields())
        if (const int i = columnIndex(field->FieldName()); i >= 0)
            read[static_cast<std::size_t>(i)] = true;
    if (!key.Hidden)
        for (const int i : keyColumns)
            read[static_cast<std::size_t>(i)] = true;
    // Not named after its column: ORDER BY takes a name of the result before the table's.
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        select += (i ? ", " : "") + (read[i] ? qmprint::detail::QuoteName(db, columns[i].Name, false) : "NULL");
    select += keySelect;

    for (QVariant& b : binds)
        b = qmprint::detail::BindableValue(b);
    const std::string sql = select + from + where + order;
    const std::string countSql = "SELECT COUNT(*)" + from + where;
    std::unique_ptr<qmprint::detail::TCursor> cursor = qmprint::detail::RunCursor(db, QString::fromStdString(sql),
        std::move(binds), static_cast<int>(columns.size()) + extra, QString::fromStdString(countSql),
        context + ": reading table '" + table + "'");
    cursor->KeyColumns = std::move(keyColumns);
    return cursor;
}
