#pragma once

// Conversions between the values drivers hand out (and hosts store in a memory dataset)
// and what fields show. A driver gives SQLite dates as ISO text, PostgreSQL dates as
// QDate; both read the same here.

#include "platform/data/TFieldType.h"
#include "platform/text/DateTime.h"

#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>

namespace qmprint::detail {

// The type of `v`, read inline: QVariant's own typeId() is a library call, and this runs
// for every field of every record a walk reads.
inline int ValueTypeId(const QVariant& v)
{
    return v.data_ptr().typeId();
}

// An invalid variant is null too ("no initialized value"). The value kinds a cursor hands
// out are null only when marked so; QVariant's own test, a library call, is left for the
// others (a null pointer stored in a variant is null too).
inline bool IsNullValue(const QVariant& v)
{
    if (v.data_ptr().is_null)
        return true;
    switch (ValueTypeId(v)) {
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray: return false;
    default: return v.isNull();
    }
}

// Each returns false when the value is not of a kind that converts (a text that is no
// number, a date asked of a boolean...). Null values are not passed in.
bool ValueToFloat(const QVariant& v, double& out);
bool ValueToInteger(const QVariant& v, std::int64_t& out);
bool ValueToBoolean(const QVariant& v, bool& out);
bool ValueToDateTime(const QVariant& v, TDateTime& out);
std::string ValueToUtf8(const QVariant& v);
// ValueToUtf8 into `out`, whose buffer it reuses.
void AssignUtf8(const QVariant& v, std::string& out);

// "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" (or with "T"), "hh:nn[:ss[.zzz]]".
bool ParseIsoDateTime(std::string_view text, TDateTime& out);
// The text SQLite columns keep: "yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd hh:nn:ss"
// (milliseconds added when there are any).
std::string IsoText(TDateTime value, TFieldType type);

// The value a field of `type` keeps for `in` (see TField::Value); false when `in` does
// not convert. A null `in` gives a null result.
bool NormaliseValue(const QVariant& in, TFieldType type, QVariant& out);

// A value ready to bind: dates and times become ISO text. SQLite columns keep that text,
// so comparisons in SQL see the same; servers read it as a literal of the column's type,
// and no driver gets to move a date-time to another time zone on the way.
QVariant BindableValue(const QVariant& v);

}  // namespace qmprint::detail
