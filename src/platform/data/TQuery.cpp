/*
 * Runs a parameterized SQL statement, either as a dataset to walk or as a command. SetSQL rewrites
 * named parameters as '?' marks and notes which parameter each mark stands for; BoundValues later
 * lists the values in that order. OpenCursor and ExecSQL both send the rewritten text with those
 * values, so the SQL must be set first and each parameter given a value before either runs. Both
 * refuse a text holding more than one statement.
 */
#include "platform/data/TQuery.h"

#include "platform/core/Exceptions.h"
#include "platform/data/Cursor_p.h"
#include "platform/data/FieldTypeMapping.h"
#include "platform/data/FieldValue_p.h"
#include "platform/data/Schema_p.h"
#include "platform/text/Utf8.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

const TClassInfo& TQuery::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TQuery>("TQuery", &TDBDataSet::StaticClass())
                                       .Reference<TDatabase>("Database", &TQuery::Database, &TQuery::SetDatabase)
                                       .String("SQL", &TQuery::SQL, &TQuery::SetSQL)
                                       .String("Filter", &TQuery::Filter, &TQuery::SetFilter)
                                       .Bool("Filtered", &TQuery::Filtered, &TQuery::SetFiltered, false)
                                       .Bool("Active", &TQuery::Active, &TQuery::SetActive, false)
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQuery::StaticClass()), true);

bool NameStart(char c)
{
    // Bytes from 0x80 up belong to UTF-8 letters outside ASCII. The cast is needed because a plain
    // char may be signed, and such bytes would then compare as negative.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool NamePart(char c)
{
    // Digits count only after the first character, so the ":30" in 12:30 is not a parameter.
    return NameStart(c) || (c >= '0' && c <= '9');
}

// Folds ASCII letters only; the bytes of other UTF-8 letters stay as they are, so names differing
// in the case of those do not match.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}
}  // namespace

// Even an invalid QVariant marks the parameter as bound. That is how a null is passed on purpose,
// whereas Clear leaves the parameter without a value and BoundValues refuses it.
void TParam::SetValue(const QVariant& value)
{
    FValue = value;
    FBound = true;
}

void TParam::SetAsDate(TDateTime value)
{
    SetValue(DateTimeToQDate(value));
}

void TParam::SetAsTime(TDateTime value)
{
    SetValue(DateTimeToQTime(value));
}

void TParam::SetAsDateTime(TDateTime value)
{
    SetValue(DateTimeToQDateTime(value));
}

void TParam::Clear()
{
    FValue = QVariant();
    FBound = false;
}

TQuery::TQuery(TComponent* AOwner) : TDBDataSet(AOwner) {}

// Scans the text once, copying it while replacing parameters. For "a = :id AND b = :name OR c =
// :ID" it yields three '?' marks, the parameters id and name, and the placeholders 0, 1, 0.
void TQuery::SetSQL(const std::string& value)
{
    CheckInactive("SQL");
    // ":name" outside quotes and comments; "::" (a PostgreSQL cast) is not a parameter.
    std::string positional;
    std::vector<int> placeholders;
    std::vector<TParam> params;
    std::map<std::string, int> byName;
    // Where the first statement ends (after its ';'), and whether another one follows it.
    std::size_t firstEnd = std::string::npos;
    bool more = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // After the first ';' only blanks and comments may follow without counting as another
        // statement. The branches below skip whole quotes and comments, so their inner characters
        // never reach this test.
        const bool comment = c == '-' ? i + 1 < value.size() && value[i + 1] == '-'
                                      : c == '/' && i + 1 < value.size() && value[i + 1] == '*';
        if (firstEnd != std::string::npos && !comment && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            more = true;
        if (c == ';' && firstEnd == std::string::npos) {
            positional += c;
            // Measured in the rewritten text, which can be shorter than the source: ":id" takes
            // three characters there and "?" one.
            firstEnd = positional.size();
        } else if (c == '\'' || c == '"' || c == '`') {
            // A doubled quote needs no special case: 'it''s' is read as two literals side by side
            // and copied unchanged. An unclosed quote runs to the end of the text.
            std::size_t end = i + 1;
            while (end < value.size() && value[end] != c)
                ++end;
            positional.append(value, i, end - i + 1);
            i = end;
        } else if (c == '-' && i + 1 < value.size() && value[i + 1] == '-') {
            std::size_t end = value.find('\n', i);
            if (end == std::string::npos)
                end = value.size();
            positional.append(value, i, end - i);
            // Stops before the line break, which the next pass copies, so the comment still ends
            // where it did.
            i = end - 1;
        } else if (c == '/' && i + 1 < value.size() && value[i + 1] == '*') {
            std::size_t end = value.find("*/", i + 2);
            end = end == std::string::npos ? value.size() : end + 2;
            positional.append(value, i, end - i);
            i = end - 1;
        } else if (c == ':' && i + 1 < value.size() && value[i + 1] == ':') {
            // Both colons are consumed together; otherwise the second one in "x::int" would start
            // a parameter named int.
            positional += "::";
            ++i;
        } else if (c == ':' && i + 1 < value.size() && NameStart(value[i + 1])) {
            std::size_t end = i + 1;
            while (end < value.size() && NamePart(value[end]))
                ++end;
            std::string name = value.substr(i + 1, end - i - 1);
            // The index is the position the parameter will take if it is new. For a name already
            // seen, emplace changes nothing and the earlier index is used.
            auto [it, inserted] = byName.emplace(Lower(name), static_cast<int>(params.size()));
            if (inserted) {
                params.emplace_back(name);
                // FParams still holds the previous statement's parameters here, so a value bound
                // to the same name survives a change of SQL.
                for (const TParam& old : FParams)
                    if (Lower(old.Name()) == Lower(name) && old.IsBound())
                        params.back().SetValue(old.Value());
            }
            placeholders.push_back(it->second);
            positional += '?';
            i = end - 1;
        } else {
            positional += c;
        }
    }
    // A trailing comment after the last ';' is no statement, but the driver would take it
    // for one.
    if (firstEnd != std::string::npos && !more)
        positional.resize(firstEnd);
    // The members are replaced only after the scan has finished reading the old parameters.
    // References obtained earlier from Params or ParamByName do not outlive this step.
    FSQL = value;
    FMoreStatements = more;
    FPositionalSQL = std::move(positional);
    FPlaceholders = std::move(placeholders);
    FParams = std::move(params);
}

TParam& TQuery::Params(int index)
{
    if (index < 0 || index >= ParamCount())
        throw EDatabaseError(DisplayName() + ": parameter index " + std::to_string(index) + " out of range");
    return FParams[static_cast<std::size_t>(index)];
}

TParam& TQuery::ParamByName(const std::string& name)
{
    for (TParam& p : FParams)
        if (Lower(p.Name()) == Lower(name))
            return p;
    throw EDatabaseError("Parameter '" + name + "' not found in " + DisplayName());
}

// Gives one value per '?' mark, not per parameter: placeholders 0, 1, 0 list the first parameter's
// value twice. An unbound parameter raises instead of passing silently as null.
std::vector<QVariant> TQuery::BoundValues() const
{
    std::vector<QVariant> values;
    for (int index : FPlaceholders) {
        const TParam& p = FParams[static_cast<std::size_t>(index)];
        if (!p.IsBound())
            throw EDatabaseError(DisplayName() + ": no value for parameter '" + p.Name() + "'");
        values.push_back(qmprint::detail::BindableValue(p.Value()));
    }
    return values;
}

void TQuery::CheckOneStatement() const
{
    if (FMoreStatements)
        throw EDatabaseError(DisplayName() + ": the SQL holds more than one statement; a query runs one at a time");
}

std::unique_ptr<qmprint::detail::TCursor> TQuery::OpenCursor(std::vector<TFieldDef>& defs)
{
    const std::string context = DisplayName();
    bool blank = FSQL.find_first_not_of(" \t\r\n") == std::string::npos;
    if (blank)
        throw EDatabaseError(context + ": no SQL statement is set (SQL)");
    CheckOneStatement();
    QSqlDatabase db = Connection();
    // The records are counted by the database over the statement as it stands, with the
    // same values bound in the same places, so the count is the walk's.
    std::string statement = FPositionalSQL;
    // A subquery cannot contain the closing ';', so it is dropped for the count. The line breaks
    // around the statement in the next step keep a trailing "--" comment from swallowing the
    // bracket.
    if (!statement.empty() && statement.back() == ';')
        statement.pop_back();
    const std::string countSql = "SELECT COUNT(*) FROM (\n" + statement + "\n) AS qmprint_rows";
    auto cursor = std::make_unique<qmprint::detail::TSqlCursor>(db, QString::fromStdString(FPositionalSQL),
        BoundValues(), 0, QString::fromStdString(countSql), context + ": running the query");
    cursor->Execute();
    const QSqlRecord record = cursor->Record();
    if (record.isEmpty())
        throw EDatabaseError(context + ": the statement returns no rows; use ExecSQL for it");

    // The declared types of the columns the result comes from, one schema per table.
    std::map<std::string, std::vector<qmprint::detail::TColumnInfo>> schemas;
    defs.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        TFieldDef def;
        def.Name = f.name().toStdString();
        const std::string table = f.tableName().toStdString();
        if (!table.empty()) {
            auto it = schemas.find(table);
            // The table's columns are looked up once, however many result columns come from it.
            if (it == schemas.end())
                it = schemas.emplace(table, qmprint::detail::TableColumns(db, table)).first;
            for (const qmprint::detail::TColumnInfo& c : it->second)
                if (SameText(c.Name, f.name().toStdString())) {
                    def.Type = c.Type;
                    def.Size = c.Size;
                }
        }
        // Reached for expressions and for aliases that match no column of the table, where only
        // the driver's type is known. A length that is unknown or not positive becomes 0, meaning
        // unbounded.
        if (def.Type == ftUnknown) {
            def.Type = FieldTypeFromMetaType(f.metaType());
            def.Size = def.Type == ftString && f.length() > 0 ? f.length() : 0;
        }
        defs.push_back(std::move(def));
    }
    // Qt SQL's exec gave the fields their types; the rows come faster from SQLite itself.
    if (std::unique_ptr<qmprint::detail::TCursor> fast = cursor->TakeSqlite())
        return fast;
    return cursor;
}

std::int64_t TQuery::ExecSQL()
{
    CheckInactive("the statement (ExecSQL)");
    CheckOneStatement();
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    if (!q.prepare(QString::fromStdString(FPositionalSQL)))
        qmprint::detail::FailQuery(DisplayName(), "the statement was refused", q);
    // Values are added in the order of the '?' marks. A missing one raises here, before the
    // statement has run.
    for (const QVariant& v : BoundValues())
        q.addBindValue(v);
    if (!q.exec())
        qmprint::detail::FailQuery(DisplayName(), "the statement failed", q);
    // Qt gives -1 when the number of rows cannot be determined.
    return q.numRowsAffected();
}
