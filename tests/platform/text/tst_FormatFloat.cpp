/*
 * Pins the text FormatFloat gives for a number and a picture of placeholders, first by written-out
 * answers and then by comparison. Each table row runs under the invariant and the Spanish
 * settings, where the digits must agree and just the separators may differ. Further tests cover
 * multi-byte separators, values that are not finite, and the global settings behind the
 * two-argument call. The last test has no answers of its own: it holds FormatFloat to the output
 * of FormatFloatBySectionWalk, so the table is what ties both to fixed texts.
 */
#include "platform/text/FormatFloat.h"
#include "platform/text/FormatFloat_p.h"

#include "Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct TFloatCase {
    const char* Name;
    const char* Format;
    double Value;
    const char* Invariant;
    const char* Spanish;
};

// Rounding works on the decimal digits, not on the binary value: the double nearest 1.005 lies
// just below it, yet "0.00" must give 1.01. The section is settled after rounding, so -0.001 under
// "0.00;(0.00)" becomes zero and is written 0.00 without parentheses, and 0.001 takes the third
// section when there is one.
const TFloatCase FloatCases[] = {
    {"thousands and two decimals", ",0.00", 1234567.891, "1,234,567.89", "1.234.567,89"},
    {"padded page number", "000", 7, "007", "007"},
    {"two-digit page number already wide", "00", 12, "12", "12"},
    {"wider than the placeholders", "00", 12345, "12345", "12345"},
    {"negative section has no minus", "#,##0.00;(#,##0.00)", -5, "(5.00)", "(5,00)"},
    {"zero section", "0.00;;'zero'", 0, "zero", "zero"},
    {"negative rounding to zero", "0", -0.4, "0", "0"},
    {"negative rounding to zero, negative section", "0.00;(0.00)", -0.001, "0.00", "0,00"},
    {"rounds to zero, zero section", "0.00;(0.00);'nil'", 0.001, "nil", "nil"},
    {"decimal half up, binary below", "0.00", 1.005, "1.01", "1,01"},
    {"decimal half up, negative", "0.00", -1.005, "-1.01", "-1,01"},
    {"2.675 as written", "0.00", 2.675, "2.68", "2,68"},
    {"half away from zero", "0", 2.5, "3", "3"},
    {"half away from zero, negative", "0", -2.5, "-3", "-3"},
    {"carry through nines and a group", "#,##0", 999999.5, "1,000,000", "1.000.000"},
    {"tiny value rounds up", "0.000", 0.0005, "0.001", "0,001"},
    {"optional decimals dropped with the point", "0.##", 5, "5", "5"},
    {"optional decimals kept", "0.##", 5.1, "5.1", "5,1"},
    {"optional digit for zero", "#,##0", 0, "0", "0"},
    {"no whole placeholder", ".00", 12.5, "12.50", "12,50"},
    {"only optional digits, fraction", "#.##", 0.5, ".5", ",5"},
    {"minus before literal text", "$#,##0.00", -1234.5, "-$1,234.50", "-$1.234,50"},
    {"quoted literals", "'Total: '0.0\" u\"", 3.14, "Total: 3.1 u", "Total: 3,1 u"},
    {"separators inside quotes are text", "'a;b.c,'0", 5, "a;b.c,5", "a;b.c,5"},
    {"literal between digits", "000-0000", 1234567, "123-4567", "123-4567"},
    {"scientific", "0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
    {"scientific, negative exponent", "0.0E-0", 0.00012, "1.2E-4", "1,2E-4"},
    {"scientific, E- hides plus", "0.0E-0", 12, "1.2E1", "1,2E1"},
    {"scientific rounding carries", "0.00E+00", 9.999, "1.00E+01", "1,00E+01"},
    {"scientific zero", "0.00E+00", 0, "0.00E+00", "0,00E+00"},
    {"scientific, two whole digits", "00.0e+0", 1234, "12.3e+2", "12,3e+2"},
    {"large whole value", "0", 1e20, "100000000000000000000", "100000000000000000000"},
    {"whole value of sixteen digits", "0", 9007199254740991.0, "9007199254740991", "9007199254740991"},
    {"empty format is general", "", 1.5, "1.5", "1,5"},
};

class FormatFloatTable : public ::testing::TestWithParam<TFloatCase> {};

TEST_P(FormatFloatTable, InvariantAndSpanish)
{
    const TFloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.Format, c.Value, TFormatSettings::Invariant()), c.Invariant);
    EXPECT_EQ(FormatFloat(c.Format, c.Value, SpanishSettings()), c.Spanish);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTable, ::testing::ValuesIn(FloatCases), TRowName());

TEST(FormatFloat, NonAsciiThousandsSeparator)
{
    TFormatSettings s = TFormatSettings::Invariant();
    // U+202F takes three bytes in UTF-8 and the middle dot two, so this fails if a separator is
    // handled as a single char or if grouping counts bytes already written.
    s.ThousandSeparator = "\u202F";
    s.DecimalSeparator = "·";
    EXPECT_EQ(FormatFloat(",0.00", 1234567.5, s), "1\u202F234\u202F567·50");
}

TEST(FormatFloat, NonFiniteValues)
{
    const TFormatSettings s = TFormatSettings::Invariant();
    // Placeholders do not apply to these values: no decimals are added, and the sign of minus
    // infinity is kept.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity(), s), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity(), s), "-INF");
    EXPECT_EQ(FormatFloat("0.00", std::nan(""), s), "NAN");
}

TEST(FormatFloat, GlobalSettingsAreUsedAndReplaceable)
{
    const TSettingsGuard guard;
    SetFormatSettings(SpanishSettings());
    // The same format and value are written twice with a change of settings between, so the second
    // result would be wrong if separators were remembered along with the format.
    EXPECT_EQ(FormatFloat(",0.00", 1234.5), "1.234,50");
    SetFormatSettings(TFormatSettings::Invariant());
    EXPECT_EQ(FormatFloat(",0.00", 1234.5), "1,234.50");
}

}  // namespace

// The formats read once and kept, and the plain sections written without the walk over
// their characters, against the walk itself: more formats than are kept, taken in turns, so
// that a kept format is also replaced and read again, and values around every rounding
// and grouping edge.
TEST(FormatFloat, KeptAndPlainFormatsWriteWhatTheWalkWrites)
{
    const char* const formats[] = {"0.00", "0", ",0.00", "#,##0.00;(#,##0.00)", "0.##", "#.##", ".00", "#", "000",
        "0.00;;'zero'", "#,##0;-#,##0;-", ",", "0.000;(0.000);0", "00.0#", "#,#,0.0,", "0.0E+00", "'$'#,##0.00",
        "0.0.0", ",.00", "##0.###"};
    std::vector<double> values = {0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.5, 1, -1, 1.005, 2.675, 9.995, 99.5, 999.999,
        1000, -1234.5, 999999.5, 1234567.891, 0.00012, 1e15, 123456789012.5, 9007199254740991.0, 1e20, 0.125, 0.0001,
        0.00005, 0.00015, 12345.6785, 99999999999.9999, 99999999999.995, 0.995, 1.0 / 3, 2.0 / 3};
    // A fixed, nonzero start for a xorshift generator: each run tests the same values, and a start
    // of zero would yield nothing but zeros.
    std::uint64_t seed = 88172645463325252ULL;
    for (int i = 0; i < 300; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // The remainder is 0 to 2000000000, giving -1000000000 to 1000000000 after the shift. It
        // is made signed before the subtraction, which would wrap in unsigned arithmetic.
        const double cents = static_cast<double>(static_cast<std::int64_t>(seed % 2000000001) - 1000000000);
        // In turn two decimals, three decimals (where a last digit of 5 is a tie for "0.00") and
        // sevenths, whose decimals mostly do not end.
        values.push_back(cents / (i % 3 == 0 ? 100.0 : i % 3 == 1 ? 1000.0 : 7.0));
    }
    // The format changes in the innermost loop, so consecutive calls ask for different formats.
    // With the loops swapped, one format would serve a long run of values and kept formats would
    // seldom be replaced.
    for (const TFormatSettings& settings : {TFormatSettings::Invariant(), SpanishSettings()})
        for (int round = 0; round < 2; ++round)
            for (const double value : values)
                for (const char* format : formats)
                    ASSERT_EQ(FormatFloat(format, value, settings),
                        qmprint::detail::FormatFloatBySectionWalk(format, value, settings))
                        << "format " << format << " value " << value;
}
