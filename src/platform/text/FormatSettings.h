#pragma once

// The locale values that number and date texts are made with. One process-wide record is
// filled from the user's locale on first use; hosts and tests may replace it. Every
// formatting function also has an overload that takes a record explicitly, which is the
// one to use from a spooler thread while the host might change the global record.

#include "platform/core/Export.h"

#include <QLocale>

#include <array>
#include <string>

QMPRINT_PUBLIC_BEGIN

struct TFormatSettings {
    // Separators are UTF-8 texts, usually of one character, which may be non-ASCII.
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";

    // The currency symbol.
    std::string CurrencyString = "$";
    // Placement of the currency symbol for positive amounts:
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // Placement of symbol and sign for negative amounts, 0..15:
    //  0 "($1)"   1 "-$1"   2 "$-1"   3 "$1-"   4 "(1$)"   5 "-1$"   6 "1-$"   7 "1$-"
    //  8 "-1 $"   9 "-$ 1" 10 "1 $-" 11 "$ 1-" 12 "$ -1" 13 "1- $" 14 "($ 1)" 15 "(1 $)"
    // Values outside the range are taken as 1.
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;

    // Date and time formats are written in the format language of FormatDateTime, where
    // "/" and ":" stand for DateSeparator and TimeSeparator.
    std::string ShortDateFormat = "m/d/yyyy";
    std::string LongDateFormat = "dddd, mmmm d, yyyy";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string ShortTimeFormat = "h:nn AMPM";
    std::string LongTimeFormat = "h:nn:ss AMPM";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";

    // Index 0 is January.
    std::array<std::string, 12> ShortMonthNames{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December"};
    // Index 0 is Sunday, as DayOfWeek() - 1.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

    // Every setting the same.
    bool operator==(const TFormatSettings&) const = default;

    // US English: '.', ',', "$", "m/d/yyyy", '/', ':'. Independent of the machine.
    static TFormatSettings Invariant();
    // The values of a locale, its date and time formats rewritten in our format language;
    // the invariant record for the plain "C" locale.
    static TFormatSettings FromLocale(const QLocale& locale);
    // FromLocale(QLocale::system()): the user's locale.
    static TFormatSettings FromSystemLocale();
};

// The process-wide record, filled from the user's locale on first use. The reference stays
// valid for the life of the process; changing it is not synchronised with other threads.
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

QMPRINT_PUBLIC_END
