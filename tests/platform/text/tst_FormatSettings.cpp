/*
 * Checks how a TFormatSettings record is filled from the built-in defaults, from a QLocale and
 * from the user's locale. Fields are compared directly and also through the date, time and number
 * functions that use them, so a pattern that looks right but formats wrongly is caught too.
 */
#include "platform/text/FormatSettings.h"

#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

namespace {

// Day 18 cannot be taken for a month, and hour 21 differs from its twelve-hour form 9, so a
// swapped order or a wrong clock shows in the text.
const TDateTime Evening = ComposeDateTime(EncodeDate(2026, 12, 18), EncodeTime(21, 5, 7, 0));

TEST(FormatSettings, InvariantIsUsEnglish)
{
    const TFormatSettings s = TFormatSettings::Invariant();
    EXPECT_EQ(s.DecimalSeparator, ".");
    EXPECT_EQ(s.ThousandSeparator, ",");
    EXPECT_EQ(s.CurrencyString, "$");
    EXPECT_EQ(s.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(s.DateSeparator, "/");
    EXPECT_EQ(s.TimeSeparator, ":");
    EXPECT_EQ(TFormatSettings::FromLocale(QLocale::c()), s);
}

TEST(FormatSettings, SpanishLocale)
{
    const TFormatSettings s = TFormatSettings::FromLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(s.DecimalSeparator, ",");
    EXPECT_EQ(s.ThousandSeparator, ".");
    EXPECT_EQ(s.CurrencyString, "€");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, s.CurrencyDecimals, s), "-1.234,50 €");
    // Both name lists start at index 0, which is January for the months and Sunday, not Monday,
    // for the days.
    EXPECT_EQ(s.LongMonthNames[0], "enero");
    EXPECT_EQ(s.LongDayNames[0], "domingo");
    EXPECT_EQ(DateToStr(Evening, s), "18/12/26");
    // "de" in the long date is text, although d and e are tokens of our language.
    EXPECT_EQ(FormatDateTime("dddddd", Evening, s), "viernes, 18 de diciembre de 2026");
    EXPECT_EQ(FormatDateTime("tt", Evening, s), "21:05:07");
}

TEST(FormatSettings, GermanLocaleSeparators)
{
    const TFormatSettings s = TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(s.DateSeparator, ".");
    // The slash in a date pattern stands for DateSeparator. The German dot is therefore held in
    // that field alone, and changing it turns 18.12.26 into 18-12-26 with the pattern untouched.
    EXPECT_EQ(s.ShortDateFormat, "dd/mm/yy");
    EXPECT_EQ(DateToStr(Evening, s), "18.12.26");
    TFormatSettings dashed = s;
    dashed.DateSeparator = "-";
    EXPECT_EQ(DateToStr(Evening, dashed), "18-12-26");
    // The dot after the day in the long date is not the date separator.
    EXPECT_EQ(FormatDateTime("dddddd", Evening, dashed), "Freitag, 18. Dezember 2026");
}

TEST(FormatSettings, UsLocaleTwelveHourClock)
{
    const TFormatSettings s = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Hour 21 becomes 9 with PM, while the minute keeps its leading zero.
    EXPECT_EQ(FormatDateTime("t", Evening, s), "9:05 PM");
    EXPECT_EQ(DateToStr(Evening, s), "12/18/26");
}

TEST(FormatSettings, ProcessWideRecordStartsFromTheUserLocale)
{
    // The tests that replace it put it back (TSettingsGuard).
    EXPECT_EQ(FormatSettings(), TFormatSettings::FromSystemLocale());
}

}  // namespace
