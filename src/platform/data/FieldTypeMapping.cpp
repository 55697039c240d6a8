/*
 * Maps a column to a TFieldType by two independent routes: the text of its declared type, or the
 * QMetaType of the value a driver reports. The text route first reduces the declaration to a bare
 * upper-case name, then tries lists of whole names, and falls back on a search for parts of names.
 * It answers ftUnknown when nothing matches, while the value route always gives a usable type.
 * Neither route keeps state between calls.
 */
#include "platform/data/FieldTypeMapping.h"

#include <cctype>
#include <string>

namespace {

bool Contains(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

}  // namespace

TFieldType FieldTypeFromDeclaredType(std::string_view declared, int* size)
{
    // Cleared before anything can return, so only the string branch below ever leaves a nonzero
    // size.
    if (size)
        *size = 0;
    // Upper case with single blanks, the "(n)" part cut out and kept.
    std::string name;
    std::string arguments;
    bool inArguments = false;
    for (char c : declared) {
        if (c == '(') {
            inArguments = true;
            continue;
        }
        if (c == ')') {
            inArguments = false;
            continue;
        }
        // Text in brackets never reaches the name, wherever it stands: "TIMESTAMP(6) WITH TIME
        // ZONE" gives the name "TIMESTAMP WITH TIME ZONE" and the arguments "6".
        if (inArguments) {
            arguments += c;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!name.empty() && name.back() != ' ')
                name += ' ';
            continue;
        }
        // toupper is undefined for negative values, hence the cast for bytes above 127.
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty())
        return ftUnknown;

    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == n)
                return true;
        return false;
    };
    // Whole names must be tried before the searches further down: BIGINT and SMALLINT also hold
    // INT, and NTEXT and LONG VARCHAR hold TEXT and CHAR, so an earlier search would swallow them.
    if (is({"AUTOINC", "AUTOINCREMENT", "SERIAL", "SERIAL4", "COUNTER"}))
        return ftAutoInc;
    if (is({"BIGINT", "INT8", "LARGEINT", "BIGSERIAL", "SERIAL8", "UNSIGNED BIG INT"}))
        return ftLargeint;
    if (is({"SMALLINT", "INT2", "TINYINT", "SHORTINT"}))
        return ftSmallint;
    if (is({"WORD", "UNSIGNED SMALLINT"}))
        return ftWord;
    if (is({"BOOLEAN", "BOOL", "LOGICAL", "BIT"}))
        return ftBoolean;
    if (is({"CURRENCY", "MONEY", "SMALLMONEY"}))
        return ftCurrency;
    if (is({"DATETIME", "TIMESTAMP", "TIMESTAMP WITHOUT TIME ZONE", "TIMESTAMP WITH TIME ZONE", "TIMESTAMPTZ",
            "SMALLDATETIME", "DATETIME2"}))
        return ftDateTime;
    if (is({"DATE"}))
        return ftDate;
    if (is({"TIME", "TIME WITHOUT TIME ZONE", "TIME WITH TIME ZONE", "TIMETZ"}))
        return ftTime;
    if (is({"MEMO", "CLOB", "LONGTEXT", "MEDIUMTEXT", "NTEXT", "LONG VARCHAR"}))
        return ftMemo;
    if (is({"BLOB", "BYTEA", "BINARY", "VARBINARY", "IMAGE", "GRAPHIC", "LONGBLOB", "MEDIUMBLOB", "BINARY VARYING"}))
        return ftBlob;
    if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION", "FLOAT4", "FLOAT8", "NUMERIC", "DECIMAL", "NUMBER"}))
        return ftFloat;
    if (Contains(name, "INT"))
        return ftInteger;
    if (Contains(name, "CHAR") || Contains(name, "TEXT") || Contains(name, "STRING")) {
        // Reads the leading number only: "10,2" stops at the comma with 10, and "MAX" leaves 0.
        if (size && !arguments.empty()) {
            int n = 0;
            for (char c : arguments) {
                if (c == ' ' && n == 0)
                    continue;
                if (c < '0' || c > '9')
                    break;
                n = n * 10 + (c - '0');
                // Stopping here keeps n far below the limit of int, however many digits follow.
                if (n > 1000000)
                    break;
            }
            *size = n;
        }
        return ftString;
    }
    return ftUnknown;
}

// Strings, and value types without a case of their own, become ftString, so a caller never gets
// ftUnknown from here.
TFieldType FieldTypeFromMetaType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return ftSmallint;
    case QMetaType::UShort:
    case QMetaType::UChar: return ftWord;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long: return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::ULong: return ftLargeint;
    case QMetaType::Float:
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftString;
    }
}
