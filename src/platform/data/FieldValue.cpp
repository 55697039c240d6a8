/*
 * Converts between the variants that hold field values and plain C++ ones: UTF-8 text, doubles,
 * 64-bit integers, booleans and TDateTime, with ISO text read and written for dates. The readers
 * report a value they cannot take by returning false, and they build on one another: booleans fall
 * back on integers, integers on floats, floats on dates and text. NormaliseValue uses them to
 * bring a value into the one representation its field type has, with stricter rules than the
 * readers alone. BindableValue prepares values for a statement, turning dates into the text
 * ParseIsoDateTime can read back. The functions share no state, so they can be called in any
 * order.
 */
#include "platform/data/FieldValue_p.h"

#include "platform/text/NumberText.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <emmintrin.h>

#include <cmath>
#include <limits>

namespace qmprint::detail {

namespace {

// Reads exactly `count` decimal digits from `pos`, with no sign or blank allowed. `out` is written
// only when all of them are digits: "05" gives 5, "5:" is refused.
bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& out)
{
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// "hh:nn[:ss[.zzz]]" starting at `pos` and running to the end of `s`.
bool ParseTimePart(std::string_view s, std::size_t pos, TDateTime& out)
{
    int h = 0, n = 0, sec = 0, ms = 0;
    // Each index is checked against the length before it is read, so a short text fails here.
    // Hours need both digits: "09:30" passes, "9:30" does not.
    if (!Digits(s, pos, 2, h) || pos + 2 >= s.size() || s[pos + 2] != ':' || !Digits(s, pos + 3, 2, n))
        return false;
    std::size_t p = pos + 5;
    if (p < s.size()) {
        if (s[p] != ':' || !Digits(s, p + 1, 2, sec))
            return false;
        p += 3;
        if (p < s.size()) {
            if (s[p] != '.')
                return false;
            // Fractions of any length; milliseconds are what TDateTime keeps.
            std::size_t q = p + 1;
            // The first decimal is worth 100 ms, the next 10, then 1, so ".25" gives 200 + 50 =
            // 250. After three digits the scale is 0: further ones must still be digits but add
            // nothing, and ".1239" is cut to 123.
            int scale = 100;
            if (q >= s.size())
                return false;
            for (; q < s.size(); ++q) {
                char c = s[q];
                if (c < '0' || c > '9')
                    return false;
                ms += (c - '0') * scale;
                scale /= 10;
            }
        }
    }
    // Only the shape has been checked so far, and "25:70" gets this far; the ranges are left to
    // TryEncodeTime.
    return TryEncodeTime(h, n, sec, ms, out);
}

}  // namespace

// Accepts a time, a date, or a date and time separated by a blank or 'T'. Trailing blanks are
// dropped, but leading ones make the text fail. `out` gets a combined value only once both halves
// have been read.
bool ParseIsoDateTime(std::string_view s, TDateTime& out)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    // A colon in third place can only mean a time, as a date has a digit of its year there.
    if (s.size() >= 5 && s[2] == ':')
        return ParseTimePart(s, 0, out);
    int y = 0, m = 0, d = 0;
    // The length test comes first, so that the fixed positions 4 and 7 exist when they are read.
    if (s.size() < 10 || !Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, m) || s[7] != '-'
        || !Digits(s, 8, 2, d))
        return false;
    TDateTime date = 0;
    if (!TryEncodeDate(y, m, d, date))
        return false;
    if (s.size() == 10) {
        out = date;
        return true;
    }
    if (s[10] != ' ' && s[10] != 'T')
        return false;
    TDateTime time = 0;
    if (!ParseTimePart(s, 11, time))
        return false;
    out = ComposeDateTime(date, time);
    return true;
}

// Types other than ftDate and ftTime get the full date and time. Milliseconds appear only when
// they are not zero: "14:07:09", but "14:07:09.250".
std::string IsoText(TDateTime value, TFieldType type)
{
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDateTime(value, y, m, d, h, n, s, ms);
    char buffer[40];
    int length = 0;
    if (type == ftDate)
        length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    else if (type == ftTime)
        length = ms ? std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", h, n, s, ms)
                    : std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, n, s);
    else
        length = ms ? std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, ms)
                    : std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ValueToUtf8(const QVariant& v)
{
    std::string out;
    AssignUtf8(v, out);
    return out;
}

// Replaces the contents of `out`, whose storage a caller can reuse from one value to the next.
// Strings and byte arrays are read in place through constData; byte arrays are copied as they are,
// without a check that they hold UTF-8.
void AssignUtf8(const QVariant& v, std::string& out)
{
    switch (ValueTypeId(v)) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Most texts of a table are ASCII: narrowed straight into the result, they need
        // neither Qt's encoder nor its intermediate buffer.
        const auto* units = reinterpret_cast<const char16_t*>(s.constData());
        const auto length = static_cast<std::size_t>(s.size());
        out.resize(length);
        char* o = out.data();
        // Eight units at a time while they are ASCII, the last eight overlapping the ones
        // before; a text shorter than that, or the rest from a block beyond ASCII, one by one.
        std::size_t at = 0;
        // Shorter texts must skip the block loop, because `length - 8` is unsigned and would wrap.
        if (length >= 8) {
            const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
            for (;; at += 8) {
                // The last block is moved back to end with the text. With 11 units the blocks
                // start at 0 and 3, so units 3 to 7 are written twice with the same bytes.
                if (at > length - 8)
                    at = length - 8;
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
                // A unit is ASCII when none of the bits in 0xFF80 is set. All sixteen mask bits
                // are set only if that holds for all eight units; otherwise the loop below takes
                // over at this block.
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, high), _mm_setzero_si128())) != 0xFFFF)
                    break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o + at), _mm_packus_epi16(block, block));
                if (at == length - 8)
                    return;
            }
        }
        // Gathers the bits of the remaining units, so that one test after the loop tells whether
        // any was beyond ASCII. The bytes narrowed from such a unit are wrong, but are overwritten
        // below.
        char16_t seen = 0;
        for (; at < length; ++at) {
            seen |= units[at];
            o[at] = static_cast<char>(units[at]);
        }
        if (seen < 0x80)
            return;
        // Texts beyond ASCII (names with accents) are encoded here too, but for surrogates,
        // whose pairing and repair Qt's encoder decides.
        out.resize(length * 3);
        // Growing the string may have moved its storage, so the pointer is taken again. Encoding
        // restarts at the first unit with room for three bytes each, the most a unit needs here:
        // U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC.
        o = out.data();
        std::size_t i = 0;
        for (; i < length; ++i) {
            const char16_t u = units[i];
            if (u < 0x80) {
                *o++ = static_cast<char>(u);
            } else if (u < 0x800) {
                *o++ = static_cast<char>(0xC0 | (u >> 6));
                *o++ = static_cast<char>(0x80 | (u & 0x3F));
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                // Leaving early keeps `i` below `length`, which sends the whole text through Qt's
                // encoder and discards what was written so far.
                break;
            } else {
                *o++ = static_cast<char>(0xE0 | (u >> 12));
                *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        out.resize(static_cast<std::size_t>(o - out.data()));
        if (i == length)
            return;
        QByteArray utf8 = s.toUtf8();
        out.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        out.assign(b.constData(), static_cast<std::size_t>(b.size()));
        return;
    }
    default: {
        QByteArray utf8 = v.toString().toUtf8();
        out.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return;
    }
    }
}

// Booleans are refused rather than read as 0 or 1, while dates and times give their TDateTime
// number. A 64-bit integer beyond 2^53 may lose its last digits in the double.
bool ValueToFloat(const QVariant& v, double& out)
{
    switch (ValueTypeId(v)) {
    case QMetaType::Double: out = *static_cast<const double*>(v.constData()); return true;
    case QMetaType::Float: out = *static_cast<const float*>(v.constData()); return true;
    case QMetaType::LongLong: out = static_cast<double>(*static_cast<const qlonglong*>(v.constData())); return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: out = v.toDouble(); return true;
    case QMetaType::Bool: return false;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return ValueToDateTime(v, out);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Text a driver hands out for a number (SQLite keeps what it was given) is written
        // with a point, whatever the locale.
        std::string text = ValueToUtf8(v);
        return TryStrToFloat(text, out, TFormatSettings::Invariant());
    }
    default: return false;
    }
}

// Fractions are rounded, halves away from zero: 12.5 gives 13 and -2.5 gives -3. A caller that
// must refuse fractions has to compare with ValueToFloat, as NormaliseValue does.
bool ValueToInteger(const QVariant& v, std::int64_t& out)
{
    switch (ValueTypeId(v)) {
    case QMetaType::LongLong: out = *static_cast<const qlonglong*>(v.constData()); return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long: out = v.toLongLong(); return true;
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return false;
    default: {
        if (ValueTypeId(v) == QMetaType::QString || ValueTypeId(v) == QMetaType::QByteArray) {
            std::string text = ValueToUtf8(v);
            // Whole numbers in text are tried as integers first, since a double would turn
            // "9007199254740993" into 9007199254740992. Text such as "12.5" goes on to the float
            // path.
            if (TryStrToInt64(text, out))
                return true;
        }
        double d = 0;
        // The bound lies just under 2^63 (about 9.22e18), beyond which llround has no valid
        // result; infinities and NaN are refused too.
        if (!ValueToFloat(v, d) || !std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return false;
        out = std::llround(d);
        return true;
    }
    }
}

// Text must be one of the listed words, with case and outer blanks ignored, so "2" is refused. A
// number is rounded to an integer first and is true when that is not zero: 2 is true, 0.4 is
// false.
bool ValueToBoolean(const QVariant& v, bool& out)
{
    switch (ValueTypeId(v)) {
    case QMetaType::Bool: out = *static_cast<const bool*>(v.constData()); return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"t" || s == u"1" || s == u"yes") {
            out = true;
            return true;
        }
        if (s == u"false" || s == u"f" || s == u"0" || s == u"no") {
            out = false;
            return true;
        }
        return false;
    }
    default: {
        std::int64_t i = 0;
        if (ValueTypeId(v) == QMetaType::QDate || ValueTypeId(v) == QMetaType::QTime
            || ValueTypeId(v) == QMetaType::QDateTime || !ValueToInteger(v, i))
            return false;
        out = i != 0;
        return true;
    }
    }
}

// Plain numbers are refused here; NormaliseValue accepts a double as a TDateTime by itself.
bool ValueToDateTime(const QVariant& v, TDateTime& out)
{
    switch (ValueTypeId(v)) {
    case QMetaType::QDate: {
        QDate d = v.toDate();
        if (!d.isValid())
            return false;
        out = QDateToDateTime(d);
        return true;
    }
    case QMetaType::QTime: {
        QTime t = v.toTime();
        if (!t.isValid())
            return false;
        out = QTimeToDateTime(t);
        return true;
    }
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return false;
        out = QDateTimeToDateTime(dt);
        return true;
    }
    case QMetaType::QString: {
        // Read in place: this runs for every date of every record a report prints.
        const QString& s = *static_cast<const QString*>(v.constData());
        // Ten characters need not be a date: "12:30:45.5" has as many, so a text that fails the
        // pattern goes on to the general parser.
        if (s.size() == 10) {
            // A date alone, the form SQLite's date() gives, read straight from the text.
            const auto* c = reinterpret_cast<const char16_t*>(s.constData());
            // Each unit minus '0' is below 10 only for a digit (a unit below '0' wraps).
            const unsigned d[10] = {
                c[0] - 48u, c[1] - 48u, c[2] - 48u, c[3] - 48u, 0, c[5] - 48u, c[6] - 48u, 0, c[8] - 48u, c[9] - 48u};
            if (c[4] == u'-' && c[7] == u'-' && d[0] < 10 && d[1] < 10 && d[2] < 10 && d[3] < 10 && d[5] < 10
                && d[6] < 10 && d[8] < 10 && d[9] < 10)
                return TryEncodeDate(static_cast<int>(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]),
                    static_cast<int>(d[5] * 10 + d[6]), static_cast<int>(d[8] * 10 + d[9]), out);
        }
        char buffer[40];
        if (s.size() >= qsizetype(sizeof buffer))
            return false;
        for (qsizetype i = 0; i < s.size(); ++i) {
            char16_t c = s[i].unicode();
            // Narrowing would otherwise make other characters look like digits: U+0130 would
            // become '0'.
            if (c > 0x7F)
                return false;
            buffer[i] = static_cast<char>(c);
        }
        return ParseIsoDateTime(std::string_view(buffer, static_cast<std::size_t>(s.size())), out);
    }
    case QMetaType::QByteArray: return ParseIsoDateTime(ValueToUtf8(v), out);
    default: return false;
    }
}

// Returns false when the value does not fit the field type. NULL fits them all and becomes an
// invalid QVariant.
bool NormaliseValue(const QVariant& in, TFieldType type, QVariant& out)
{
    if (IsNullValue(in)) {
        out = QVariant();
        return true;
    }
    switch (type) {
    case ftString:
    case ftMemo:
        if (in.typeId() == QMetaType::QByteArray)
            out = QString::fromUtf8(in.toByteArray());
        else if (in.canConvert<QString>())
            out = in.toString();
        else
            return false;
        return true;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
        std::int64_t i = 0;
        double d = 0;
        // ValueToInteger rounds, so the value is compared with its float reading: 12.5 gives 13
        // and is refused, while 12.0 passes.
        if (!ValueToInteger(in, i) || (ValueToFloat(in, d) && d != static_cast<double>(i)))
            return false;
        // ftLargeint has no test of its own, as the 64-bit result already bounds it.
        if ((type == ftSmallint && (i < -32768 || i > 32767)) || (type == ftWord && (i < 0 || i > 65535))
            || ((type == ftInteger || type == ftAutoInc)
                && (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())))
            return false;
        // Integer fields of all widths hold a qlonglong, so their readers meet a single kind.
        out = QVariant::fromValue<qlonglong>(i);
        return true;
    }
    case ftFloat:
    case ftCurrency: {
        double d = 0;
        // Dates are turned away first, because ValueToFloat would accept them as their TDateTime
        // number.
        if (in.typeId() == QMetaType::QDate || in.typeId() == QMetaType::QTime || in.typeId() == QMetaType::QDateTime
            || !ValueToFloat(in, d))
            return false;
        out = d;
        return true;
    }
    case ftBoolean: {
        bool b = false;
        if (!ValueToBoolean(in, b))
            return false;
        out = b;
        return true;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TDateTime t = 0;
        if (in.typeId() == QMetaType::Double)
            t = in.toDouble();
        else if (!ValueToDateTime(in, t))
            return false;
        // A double can lie outside what the conversions to Qt's types accept; their exception
        // becomes an ordinary refusal.
        try {
            if (type == ftDate)
                out = DateTimeToQDate(t);
            else if (type == ftTime)
                out = DateTimeToQTime(t);
            else
                out = DateTimeToQDateTime(t);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    case ftBlob:
        if (in.typeId() == QMetaType::QString)
            out = in.toString().toUtf8();
        else if (in.canConvert<QByteArray>())
            out = in.toByteArray();
        else
            return false;
        return true;
    case ftUnknown: out = in; return true;
    }
    return false;
}

// Dates and times become ISO text, for example '2024-03-05 14:07:00'; other values, NULL included,
// pass unchanged.
QVariant BindableValue(const QVariant& v)
{
    if (IsNullValue(v))
        return v;
    TDateTime t = 0;
    switch (ValueTypeId(v)) {
    case QMetaType::QDate: return QString::fromStdString(IsoText(QDateToDateTime(v.toDate()), ftDate));
    case QMetaType::QTime: return QString::fromStdString(IsoText(QTimeToDateTime(v.toTime()), ftTime));
    case QMetaType::QDateTime:
        t = QDateTimeToDateTime(v.toDateTime());
        return QString::fromStdString(IsoText(t, ftDateTime));
    default: return v;
    }
}

}  // namespace qmprint::detail
