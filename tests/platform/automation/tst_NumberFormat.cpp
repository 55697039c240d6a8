/*
 * Checks two helpers behind number formats, each with a table of cases. FileFormatCode turns a
 * code written with a locale's separators and currency symbol into the form stored in files, and
 * ShownWidth counts the characters a value takes once formatted.
 */
#include "platform/automation/NumberFormat_p.h"
#include "platform/text/Settings.h"

#include <gtest/gtest.h>

TEST(NumberFormat, FileCodesUseThePointAndCommaAndQuoteTheCurrencySymbol)
{
    TFormatSettings dollars = TFormatSettings::Invariant();
    TFormatSettings euros = SpanishSettings();
    TFormatSettings letters = SpanishSettings();
    letters.CurrencyString = "EUR";
    struct TCase {
        const char* name;
        // A reference, so the settings objects above must outlive the table.
        const TFormatSettings& settings;
        const char* code;
        const char* file;
    };
    const TCase cases[] = {
        {"point locale unchanged", dollars, "$ #,##0.00", "$ #,##0.00"},
        {"comma decimals, point thousands", euros, "#.##0,00", "#,##0.00"},
        {"euro quoted", euros, "€ 0,00", "\"€\" 0.00"},
        {"letters of a symbol are not codes", letters, "EUR 0", "\"EUR\" 0"},
        {"quoted text and escapes kept", euros, "0,0\" a,b.\"\\.", "0.0\" a,b.\"\\."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FileFormatCode(c.code, c.settings), c.file) << c.name;
}

TEST(NumberFormat, ShownWidthCountsWhatTheFormatShows)
{
    struct TCase {
        const char* code;
        double value;
        std::size_t width;
    };
    // The width includes sign and separators: -1234567.5 shows as "-1,234,567.50", 13 characters.
    // One third under General shows as "0.333333333", 11 characters. Quotes around a literal do
    // not count: "€ 10.0" is 6.
    const TCase cases[] = {
        {"General", 12.5, 4},
        {"General", 1.0 / 3, 11},
        {"0.00", 0.004, 4},
        {"0.00", 9.999, 5},  // rounds up to 10.00
        {"#,##0.00", -1234567.5, 13},
        {"0%", 0.25, 3},
        {"$ 0", 7, 3},
        {"\"€\" 0.0", 10, 6},
        {"mm/dd/yyyy", 36224, 10},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ShownWidth(c.value, NumberLayoutOf(c.code)), c.width) << c.code << " " << c.value;
}
