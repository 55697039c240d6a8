#pragma once

// The data types a field can have, and the alignment of its text in a column.

#include "platform/core/Export.h"

#include <string_view>

QMPRINT_PUBLIC_BEGIN

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftMemo,
    ftAutoInc,
    ftLargeint,
};

// Ordinals 0, 1, 2 are also the codes the columnar reports store for a column's alignment.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// "String", "Smallint", "Integer", ... as shown in messages and designers.
std::string_view FieldTypeName(TFieldType type);

// Small integer, integer, word, auto-increment and large integer fields.
bool IsIntegerType(TFieldType type);
// Float and currency fields (currency is a kind of floating point).
bool IsFloatType(TFieldType type);
bool IsNumericType(TFieldType type);
// Date, time and date-time fields.
bool IsDateTimeType(TFieldType type);

QMPRINT_PUBLIC_END
