/*
 * Checks how moments are turned into text by format strings, and dates read back from text. A
 * table runs each format under two sets of settings, the invariant one and the Spanish one, so
 * that names, orders and 12- or 24-hour clocks taken from the settings are seen to differ where
 * they should. Separate tests change single settings, compare DateToStr with the general
 * FormatDateTime, and feed StrToDate good and bad input. Settings are passed in explicitly, so the
 * process-wide ones play no part in the results.
 */
#include "platform/text/FormatDateTime.h"

#include "Settings.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Seconds and milliseconds may be left out. Encoding raises on an impossible date or time, so a
// typing error in the table cannot slip through as a wrong moment.
TDateTime At(int y, int m, int d, int h, int n, int s = 0, int z = 0)
{
    return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, z));
}

// Value is formatted once per settings, giving Invariant and Spanish. Name becomes part of the
// test's name with everything but letters and digits turned into underscores, so names must still
// differ after that.
struct TDateCase {
    const char* Name;
    const char* Format;
    TDateTime Value;
    const char* Invariant;
    const char* Spanish;
};

const TDateTime Morning = At(2026, 12, 18, 9, 5, 7, 45);
const TDateTime Evening = At(2026, 12, 18, 21, 5);

// The first rows pin down the double meaning of mm: minutes if the last field before it was an
// hour, otherwise the month. A literal in between does not matter, so "hh 'h' mm" gives 09 h 05,
// but another field does, so "hh dd mm" gives 09 18 12. mmm is a month name even after an hour.
// Later rows show that 0:30 is 12:30 am on the 12-hour clock and that c leaves the time out at
// exactly midnight.
const TDateCase DateCases[] = {
    {"report date", "mm/dd/yy - hh:mm", At(2026, 12, 18, 9, 5), "12/18/26 - 09:05", "12/18/26 - 09:05"},
    {"month without an hour before it", "mm", Morning, "12", "12"},
    {"minutes after a literal after the hour", "hh 'h' mm", Morning, "09 h 05", "09 h 05"},
    {"another token ends the hour", "hh dd mm", Morning, "09 18 12", "09 18 12"},
    {"month name after the hour stays a month", "h mmm", Morning, "9 Dec", "9 dic"},
    {"letters in any case", "YYYY/MM/DD", Morning, "2026/12/18", "2026/12/18"},
    {"short fields", "d/m/yy h:n:s", At(2026, 3, 4, 5, 6, 7), "4/3/26 5:6:7", "4/3/26 5:6:7"},
    {"names", "ddd dddd mmm mmmm", Morning, "Fri Friday Dec December", "vie viernes dic diciembre"},
    {"milliseconds", "ss.zzz z", Morning, "07.045 45", "07.045 45"},
    {"am/pm keeps its case", "h:nn am/pm", Evening, "9:05 pm", "9:05 pm"},
    {"AM/PM upper case", "hh:nn AM/PM", Morning, "09:05 AM", "09:05 AM"},
    {"a/p", "h a/p", Evening, "9 p", "9 p"},
    {"ampm from the settings", "h ampm", Evening, "9 PM", "9 PM"},
    {"midnight on the 12-hour clock", "h:nn am/pm", At(2026, 1, 1, 0, 30), "12:30 am", "12:30 am"},
    {"24-hour clock without am/pm", "hh:nn", Evening, "21:05", "21:05"},
    {"quoted literals", "yyyy-mm-dd\"T\"hh:nn 'd'", Morning, "2026-12-18T09:05 d", "2026-12-18T09:05 d"},
    {"short date", "ddddd", Morning, "12/18/2026", "18/12/2026"},
    {"long date", "dddddd", Morning, "Friday, December 18, 2026", "viernes, 18 de diciembre de 2026"},
    {"short and long time", "t|tt", Evening, "9:05 PM|9:05:00 PM", "21:05|21:05:00"},
    {"c with a time", "c", Evening, "12/18/2026 9:05:00 PM", "18/12/2026 21:05:00"},
    {"c at midnight", "c", EncodeDate(2026, 12, 18), "12/18/2026", "18/12/2026"},
    {"four-digit year below 1000", "yyyy yy", EncodeDate(987, 6, 5), "0987 87", "0987 87"},
    {"before 1899", "yyyy-mm-dd hh:nn", ComposeDateTime(EncodeDate(1850, 1, 2), EncodeTime(6, 0, 0, 0)),
        "1850-01-02 06:00", "1850-01-02 06:00"},
    {"non-ASCII literal text", "d \"de\" mmmm · yyyy", Morning, "18 de December · 2026", "18 de diciembre · 2026"},
};

class FormatDateTimeTable : public ::testing::TestWithParam<TDateCase> {};

TEST_P(FormatDateTimeTable, InvariantAndSpanish)
{
    const TDateCase& c = GetParam();
    EXPECT_EQ(FormatDateTime(c.Format, c.Value, TFormatSettings::Invariant()), c.Invariant);
    EXPECT_EQ(FormatDateTime(c.Format, c.Value, SpanishSettings()), c.Spanish);
}

// The rows are defined above this line and copied when the suite is set up; TRowName makes
// failures show the description instead of a row number.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDateTimeTable, ::testing::ValuesIn(DateCases), TRowName());

TEST(FormatDateTime, SeparatorsComeFromTheSettings)
{
    TFormatSettings s = TFormatSettings::Invariant();
    s.DateSeparator = ".";
    s.TimeSeparator = "h";
    // The slash and the colon stand for the separators in the settings, while the hyphen is
    // ordinary text and stays. Quoting, as in the next check, keeps slash and colon as they are.
    EXPECT_EQ(FormatDateTime("mm/dd/yy - hh:mm", At(2026, 12, 18, 9, 5), s), "12.18.26 - 09h05");
    EXPECT_EQ(FormatDateTime("'/:'", 0, s), "/:");
}

TEST(FormatDateTime, SettingsFormatThatNamesItselfEnds)
{
    TFormatSettings s = TFormatSettings::Invariant();
    // The format c expands to the short date format, which here is c again, so without a limit the
    // expansion would never end. Only the ending is required, not a particular text.
    s.ShortDateFormat = "c";
    EXPECT_NO_THROW(FormatDateTime("c", Morning, s));
}

TEST(FormatDateTime, OutOfRangeMomentRaises)
{
    // The day number lies far beyond 2958465, the last day of the year 9999. It raises even though
    // only the year is asked for.
    EXPECT_THROW(FormatDateTime("yyyy", 1e9, TFormatSettings::Invariant()), EConvertError);
}

TEST(FormatDateTime, DateAndTimeToStr)
{
    const TFormatSettings s = TFormatSettings::Invariant();
    // The time of day in the value is ignored for the date, and the texts below use the long time
    // format, hence the seconds.
    EXPECT_EQ(DateToStr(Evening, s), "12/18/2026");
    EXPECT_EQ(TimeToStr(Evening, s), "9:05:00 PM");
    EXPECT_EQ(DateTimeToStr(Evening, s), "12/18/2026 9:05:00 PM");
    EXPECT_EQ(DateToStr(Evening, SpanishSettings()), "18/12/2026");
}

TEST(FormatDateTime, DateToStrIsTheShortDateFormatWhateverCameBefore)
{
    // Days that share a slot of the kept texts, days before 1900 and near the ends of the
    // range, a moment with a time of day, and settings changed between two calls of the
    // same day.
    auto settings = [](const char* format, const char* separator) {
        TFormatSettings s = TFormatSettings::Invariant();
        s.ShortDateFormat = format;
        s.DateSeparator = separator;
        return s;
    };
    // Some entries differ in one respect only: the same format with a dot and with a hyphen must
    // give 18.12.26 and 18-12-26, so a kept text may not be reused across settings. The last
    // format includes the time, so even two moments of the same day need different texts.
    const TFormatSettings all[] = {TFormatSettings::Invariant(), SpanishSettings(), settings("dd/mm/yy", "."),
        settings("dd/mm/yy", "-"), settings("yyyy-mm-dd", "/"), settings("d mmm yyyy", "/"), settings("ddd d/m", "/"),
        settings("'day' d", "/"), settings("m/d/yyyy hh:nn", "/")};
    // The first day comes back at the end, after others that may have displaced its text, and
    // Evening is that same day with a time.
    const double days[] = {EncodeDate(2026, 12, 18), EncodeDate(2026, 12, 18) + 4096, EncodeDate(2026, 12, 18) - 4096,
        EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31), EncodeDate(1899, 12, 30), EncodeDate(1850, 3, 1), Evening,
        EncodeDate(2026, 12, 18)};
    // The second round starts with whatever the first one left behind, so both fresh and kept
    // texts are compared with what FormatDateTime gives.
    for (int round = 0; round < 2; ++round)
        for (const TFormatSettings& s : all)
            for (double day : days)
                EXPECT_EQ(DateToStr(day, s), FormatDateTime(s.ShortDateFormat, day, s))
                    << s.ShortDateFormat << " " << s.DateSeparator << " " << day;
}

TEST(StrToDate, FieldsInTheOrderOfTheShortDate)
{
    EXPECT_EQ(StrToDate("12/18/2026", TFormatSettings::Invariant()), EncodeDate(2026, 12, 18));
    // Blanks around the date are ignored, and the next check shows that a hyphen is accepted
    // between the fields as well.
    EXPECT_EQ(StrToDate(" 18/12/2026 ", SpanishSettings()), EncodeDate(2026, 12, 18));
    EXPECT_EQ(StrToDate("18-12-2026", SpanishSettings()), EncodeDate(2026, 12, 18));
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    // A missing year is filled in with the current one, so the expectation is worked out from
    // today's date.
    EXPECT_EQ(StrToDate("18/12", SpanishSettings()), EncodeDate(year, 12, 18));
    // Two-digit years fall within fifty years of today.
    DecodeDate(StrToDate("1/2/" + std::to_string((year + 10) % 100), TFormatSettings::Invariant()), year, month, day);
    int now = 0;
    // Today is decoded again because the call before has overwritten year with the parsed one. In
    // 2026 the text would be 1/2/36, expected to give 2036.
    DecodeDate(Date(), now, month, day);
    EXPECT_EQ(year, now + 10);

    // The failures are, in turn: no field, a single field, a day that does not exist, a fourth
    // field, a letter for the month, and blanks in place of separators. TryStrToDate reports them
    // by returning false.
    for (const char* bad : {"", "18", "31/02/2026", "18/12/2026/1", "18.x.2026", "1812 2026 1"}) {
        TDateTime value = 0;
        EXPECT_FALSE(TryStrToDate(bad, value, SpanishSettings())) << bad;
    }
    // StrToDate raises where TryStrToDate returns false, and its message quotes the text as it was
    // given.
    try {
        StrToDate("31/02/2026", SpanishSettings());
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'31/02/2026' is not a valid date");
    }
}

}  // namespace
