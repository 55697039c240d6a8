/*
 * Names the field types and groups them by direct comparison, so a type added to the enum is
 * integer, float or date-time only once it is listed here.
 */
#include "platform/data/TFieldType.h"

std::string_view FieldTypeName(TFieldType type)
{
    switch (type) {
    case ftUnknown: return "Unknown";
    case ftString: return "String";
    case ftSmallint: return "Smallint";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftAutoInc: return "AutoInc";
    case ftLargeint: return "Largeint";
    }
    // Reached only by a value that is no enumerator, such as an integer cast to TFieldType.
    return "Unknown";
}

bool IsIntegerType(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

bool IsFloatType(TFieldType type)
{
    return type == ftFloat || type == ftCurrency;
}

bool IsNumericType(TFieldType type)
{
    // Booleans, dates and times are in neither group and so are not numeric.
    return IsIntegerType(type) || IsFloatType(type);
}

bool IsDateTimeType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}
