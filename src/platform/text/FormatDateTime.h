#pragma once

// A moment as text by a format pattern in the usual format language. Letters are read
// without regard to case:
//   d dd        day (1, 01)            ddd dddd   short / long day name
//   ddddd       the short date format  dddddd     the long date format
//   m mm        month (1, 01), or minutes right after an h or hh token (literal text
//               between them does not count)
//   mmm mmmm    short / long month name
//   yy yyyy     two- / four-digit year
//   h hh        hour, on the 12-hour clock when the pattern has an am/pm token
//   n nn        minutes                s ss       seconds
//   z zzz       milliseconds (1, 001)
//   am/pm a/p   day half, written in the case the pattern uses ("AM/PM" gives "PM")
//   ampm        TimeAMString / TimePMString
//   c           short date, then a blank and the long time unless the time is midnight
//   t tt        the short / long time format
//   /  :        DateSeparator / TimeSeparator
//   '..' ".."   literal text; any other character is copied
// An out-of-range moment raises EConvertError.

#include "platform/core/Export.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

#include <string>
#include <string_view>

QMPRINT_PUBLIC_BEGIN

std::string FormatDateTime(std::string_view format, TDateTime value);
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);

// ShortDateFormat, LongTimeFormat, and format "c", as the desktop convention has them.
std::string DateToStr(TDateTime value);
std::string DateToStr(TDateTime value, const TFormatSettings& settings);
std::string TimeToStr(TDateTime value);
std::string TimeToStr(TDateTime value, const TFormatSettings& settings);
std::string DateTimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Reads a date written in the order of the day, month and year fields of ShortDateFormat,
// with DateSeparator between them (or "/", "-", "." and blanks); a year of one or two
// digits is taken in the window of 50 years before and after the current year. A missing
// year is the current one. Raises EConvertError "'x' is not a valid date".
TDateTime StrToDate(std::string_view text);
TDateTime StrToDate(std::string_view text, const TFormatSettings& settings);
bool TryStrToDate(std::string_view text, TDateTime& value);
bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& settings);

QMPRINT_PUBLIC_END
