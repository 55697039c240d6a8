/*
 * Turns calendar fields and Qt dates into a TDateTime and back: a floating-point number whose
 * whole part counts days from 1899-12-30 and whose fraction is the time of day. Below zero the
 * fraction still counts forward from midnight, so -1.25 is 06:00 on 1899-12-29. Decoding goes
 * through DateTimeToTimeStamp, which checks the range and rounds to whole milliseconds, and
 * CivilFromDays then splits the day number. Encoding checks the fields first; the Try functions
 * return false where their partners raise EConvertError. The only state kept between calls is the
 * zone offset that Now holds for each thread.
 */
#include "platform/text/DateTime.h"

#include "platform/core/Exceptions.h"
#include "platform/text/DateTime_p.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;
// Day numbers of 0001-01-01 and 9999-12-31 counted from 1899-12-30.
constexpr std::int64_t FirstDay = -693'593;
constexpr std::int64_t LastDay = 2'958'465;
// 1899-12-30 counted from 1970-01-01, the epoch of the civil-day arithmetic below.
constexpr std::int64_t EpochOffset = -25'569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm: exact for
// every year without tables or loops).
std::int64_t DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so that a leap day falls at the end of its year: January 1970
    // belongs to 1969.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first to round down to its
    // 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // The days before each month counted from March: April is month 1, (153 * 1 + 2) / 5 = 31.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146,097 days, and 719,468 is the count at 1970-01-01: 4 * 146,097 + 135,080 -
    // 719,468 = 0.
    return era * 146'097 + dayOfEra - 719'468;
}

std::string ValueText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string TwoDigits(int n)
{
    // Only 0 to 9 get a zero in front; a negative field appears in the error text as it was given.
    return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

namespace qmprint::detail {

// The inverse of DaysFromCivil, but counted from 1899-12-30. Day 0 gives z = 693,899, era 4, year
// 299 of the era and day 304 from March 1, which is 1899-12-30.
TCivilDate CivilFromDays(std::int64_t days)
{
    const std::int64_t z = days + EpochOffset + 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days before dividing by 365. Without that the last day of an era,
    // 146,096, would land in year 400 instead of 399.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    TCivilDate date;
    date.Day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.Year = static_cast<int>(yearOfEra + era * 400 + (date.Month <= 2 ? 1 : 0));
    return date;
}

TTimeStamp DateTimeToTimeStamp(TDateTime value)
{
    // The lower bound lies a day below FirstDay because a negative value grows more negative
    // through its day: -693,593.75 is 18:00 on 0001-01-01.
    if (!std::isfinite(value) || value <= static_cast<double>(FirstDay - 1)
        || value >= static_cast<double>(LastDay + 1))
        throw EConvertError("Invalid date and time value " + ValueText(value) + " (outside the years 1 to 9999)");
    const double whole = std::trunc(value);
    TTimeStamp stamp;
    stamp.Days = static_cast<std::int64_t>(whole);
    // The absolute value makes the time run forward on negative days too; rounding can yield a
    // full 86,400,000.
    std::int64_t ms = std::llround(std::fabs(value - whole) * static_cast<double>(MillisecondsPerDay));
    if (ms >= MillisecondsPerDay) {
        if (stamp.Days < LastDay) {
            ms -= MillisecondsPerDay;
            // Adding one is right on both sides of zero: -1.999999999999 rounds up to midnight of
            // day 0.
            ++stamp.Days;
        } else {
            ms = MillisecondsPerDay - 1;  // the last day has no next day to carry into
        }
    }
    stamp.Milliseconds = static_cast<int>(ms);
    return stamp;
}

}  // namespace qmprint::detail

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns before the table is indexed out of bounds.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Leaves `result` untouched when it returns false.
bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (!IsValidDate(year, month, day))
        return false;
    result = static_cast<double>(DaysFromCivil(year, month, day) - EpochOffset);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(
            "Invalid argument to date encode: " + std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day));
    return result;
}

// Neither 24:00 nor a leap second (second 60) is accepted, so the result stays below 1. Noon gives
// 43,200,000 / 86,400,000 = 0.5.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0
        || millisecond > 999)
        return false;
    const std::int64_t ms = ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
    result = static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, result)) {
        std::string ms = std::to_string(millisecond);
        if (millisecond >= 0 && millisecond < 100)
            ms.insert(0, millisecond < 10 ? "00" : "0");
        throw EConvertError("Invalid argument to time encode: " + TwoDigits(hour) + ":" + TwoDigits(minute) + ":"
            + TwoDigits(second) + "." + ms);
    }
    return result;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // Before day 0 the time is subtracted, matching how DateTimeToTimeStamp reads it: day -1 at
    // 06:00 is -1 - 0.25 = -1.25.
    return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    const qmprint::detail::TCivilDate date = qmprint::detail::CivilFromDays(
        qmprint::detail::DateTimeToTimeStamp(value).Days);
    year = date.Year;
    month = date.Month;
    day = date.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond)
{
    const int ms = qmprint::detail::DateTimeToTimeStamp(value).Milliseconds;
    hour = ms / 3'600'000;
    minute = ms / 60'000 % 60;
    second = ms / 1000 % 60;
    millisecond = ms % 1000;
}

void DecodeDateTime(
    TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& millisecond)
{
    // One stamp serves both halves, so a time that rounds up to midnight also moves the date.
    const qmprint::detail::TTimeStamp stamp = qmprint::detail::DateTimeToTimeStamp(value);
    const qmprint::detail::TCivilDate date = qmprint::detail::CivilFromDays(stamp.Days);
    year = date.Year;
    month = date.Month;
    day = date.Day;
    hour = stamp.Milliseconds / 3'600'000;
    minute = stamp.Milliseconds / 60'000 % 60;
    second = stamp.Milliseconds / 1000 % 60;
    millisecond = stamp.Milliseconds % 1000;
}

int DayOfWeek(TDateTime value)
{
    // 1899-12-30 was a Saturday.
    const std::int64_t days = qmprint::detail::DateTimeToTimeStamp(value).Days;
    // Sunday is 1 and Saturday 7. The second % 7 keeps days before 1899-12-30 in range: day -10
    // gives -4, then 3, hence 4, a Wednesday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime Now()
{
    // The local clock is the universal one moved by the zone's offset. Asking for the local
    // time makes the C library check the zone's settings file each time, which a report
    // stamping thousands of pages a second felt; the offset is asked again every second,
    // and kept for that second only when it still holds at its end, so that a change to or
    // from summer time is never missed.
    struct TZoneOffset {
        qint64 From = 0;
        qint64 Until = 0;
        qint64 Milliseconds = 0;
    };
    // Starts as an empty interval, so each thread's first call asks for the offset; one copy per
    // thread needs no lock.
    thread_local TZoneOffset zone;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The lower bound catches a clock that was set back.
    if (now < zone.From || now >= zone.Until) {
        const int offset = QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc();
        const bool holds = QDateTime::fromMSecsSinceEpoch(now + 1000).offsetFromUtc() == offset;
        zone = {now, now + (holds ? 1000 : 1), offset * qint64{1000}};
    }
    // Marked as UTC so that Qt applies no second offset to the shifted count.
    return QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(now + zone.Milliseconds, Qt::UTC));
}

TDateTime Date()
{
    return QDateToDateTime(QDate::currentDate());
}

TDateTime Time()
{
    return QTimeToDateTime(QTime::currentTime());
}

QDate DateTimeToQDate(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QDate(year, month, day);
}

QTime DateTimeToQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(qmprint::detail::DateTimeToTimeStamp(value).Milliseconds);
}

// The fields are taken as local time, QDateTime's default.
QDateTime DateTimeToQDateTime(TDateTime value)
{
    const qmprint::detail::TTimeStamp stamp = qmprint::detail::DateTimeToTimeStamp(value);
    const qmprint::detail::TCivilDate date = qmprint::detail::CivilFromDays(stamp.Days);
    return QDateTime(QDate(date.Year, date.Month, date.Day), QTime::fromMSecsSinceStartOfDay(stamp.Milliseconds));
}

TDateTime QDateToDateTime(const QDate& value)
{
    if (!value.isValid())
        throw EConvertError("Invalid date: the QDate is not valid");
    // A QDate can lie outside the years 1 to 9999; EncodeDate then raises.
    return EncodeDate(value.year(), value.month(), value.day());
}

TDateTime QTimeToDateTime(const QTime& value)
{
    if (!value.isValid())
        throw EConvertError("Invalid time: the QTime is not valid");
    return static_cast<double>(value.msecsSinceStartOfDay()) / static_cast<double>(MillisecondsPerDay);
}

// Takes the date and time as `value` shows them, in its own zone, without converting to local
// time.
TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    if (!value.isValid())
        throw EConvertError("Invalid date and time: the QDateTime is not valid");
    return ComposeDateTime(QDateToDateTime(value.date()), QTimeToDateTime(value.time()));
}
