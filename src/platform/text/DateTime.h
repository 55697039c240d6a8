#pragma once

// Moments as the desktop convention has them: a double counting days since 1899-12-30,
// whose fraction is the time of day. Before that day the value is negative and the
// fraction still counts forwards from midnight: -1.25 is 1899-12-29 06:00. Dates run from
// year 1 to 9999 of the proleptic Gregorian calendar.

#include "platform/core/Export.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

QMPRINT_PUBLIC_BEGIN

using TDateTime = double;

// Raise EConvertError for a date or time that does not exist (month 13, 2026-02-29, 24:00).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
bool IsValidDate(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Joins a date and a time of day; unlike plain addition this is right for dates before
// 1899-12-30 too.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Raise EConvertError for a value outside years 1..9999 or not finite. The time is rounded
// to the nearest millisecond; 23:59:59.9996 becomes midnight of the next day.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
void DecodeDateTime(
    TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& millisecond);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);

// The moment, today's date (no fraction) and the time of day, in local time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Conversions to and from Qt. The QDateTime is local time; one in UTC or another zone is
// read by its own date and time fields. An invalid QDate or QTime raises EConvertError.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& value);
QTime DateTimeToQTime(TDateTime value);
TDateTime QTimeToDateTime(const QTime& value);

QMPRINT_PUBLIC_END
