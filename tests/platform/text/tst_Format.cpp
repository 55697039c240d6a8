/*
 * Checks Format, which fills %-directives from typed arguments, with the separators and currency
 * layout taken from a settings object or from the process-wide settings. The expected texts fix
 * the points where it differs from printf, such as two default decimals, indexed arguments and
 * widths counted in characters. Unsuitable or missing arguments must raise an error that quotes
 * the whole format.
 */
#include "platform/text/Format.h"

#include "Settings.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(Format, Directives)
{
    const TFormatSettings s = TFormatSettings::Invariant();
    EXPECT_EQ(Format(s, "%d items", 5), "5 items");
    EXPECT_EQ(Format(s, "[%5d][%-5d]", 42, 42), "[   42][42   ]");
    EXPECT_EQ(Format(s, "%.3d %.3d", 7, -7), "007 -007");
    // The smallest 64-bit integer is written as a subtraction because 9223372036854775808 does not
    // fit in a long long.
    EXPECT_EQ(Format(s, "%d", -9223372036854775807LL - 1), "-9223372036854775808");
    // The int -1 is shown as its 32 bits, 4294967295, and is not widened to 64.
    EXPECT_EQ(Format(s, "%u %u", 4000000000u, -1), "4000000000 4294967295");
    EXPECT_EQ(Format(s, "%x %x %.4x", 255, -1, 10), "FF FFFFFFFF 000A");
    EXPECT_EQ(Format(s, "%s and %s, %s", "a", std::string("b"), std::string_view("c")), "a and b, c");
    EXPECT_EQ(Format(s, "%s%s", 'x', "y"), "xy");
    EXPECT_EQ(Format(s, "%0.*f", 2, 3.14159), "3.14");
    // Halves round away from zero, so 0.5 gives 1 where printf would give 0.
    EXPECT_EQ(Format(s, "%.1f|%f|%.0f", 0.05, 2.5, 0.5), "0.1|2.50|1");
    EXPECT_EQ(Format(s, "%f", 1e20), "100000000000000000000.00");
    EXPECT_EQ(Format(s, "%n", 1234567.891), "1,234,567.89");
    EXPECT_EQ(Format(s, "%m", -5.0), "($5.00)");
    // The precision counts all digits, not decimals: three digits make 1.23. The exponent has a
    // sign and at least three digits.
    EXPECT_EQ(Format(s, "%.3e", 1234.5), "1.23E+003");
    EXPECT_EQ(Format(s, "%g", 0.1), "0.1");
    EXPECT_EQ(Format(s, "%*d|", 4, 7), "   7|");
    // An index also moves the position for what follows: %1:s takes b, %0:s takes a, and the plain
    // %s goes on with argument 1, b again.
    EXPECT_EQ(Format(s, "%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format(s, "100%%"), "100%");
    EXPECT_EQ(Format(s, "no directives"), "no directives");
}

TEST(Format, WidthAndPrecisionCountCharacters)
{
    const TFormatSettings s = TFormatSettings::Invariant();
    // "Año" is four bytes but three characters, so a width of 6 adds three blanks; counting bytes
    // would add two.
    EXPECT_EQ(Format(s, "[%-6s][%6s]", "Año", "─│"), "[Año   ][    ─│]");
    EXPECT_EQ(Format(s, "%.2s", "Año"), "Añ");
    EXPECT_EQ(Format(s, "%2s", "toolong"), "toolong");
}

TEST(Format, DecimalSeparatorOfTheSettings)
{
    const TFormatSettings es = SpanishSettings();
    EXPECT_EQ(Format(es, "%0.*f", 2, 3.14159), "3,14");
    EXPECT_EQ(Format(es, "%n", 1234567.891), "1.234.567,89");
    EXPECT_EQ(Format(es, "%m", 5.0), "5,00 €");
    // Must come before SetFormatSettings, since it saves the settings it finds and restores them
    // at the end of the test.
    const TSettingsGuard guard;
    SetFormatSettings(es);
    EXPECT_EQ(Format("%.1f", 2.25), "2,3");
}

TEST(Format, BadFormatOrArgumentRaises)
{
    const TFormatSettings s = TFormatSettings::Invariant();
    auto message = [&](auto&&... call) {
        try {
            Format(s, call...);
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message("%d", 1.5), "Format '%d' invalid or incompatible with argument");
    EXPECT_EQ(message("%f", 1), "Format '%f' invalid or incompatible with argument");
    EXPECT_EQ(message("%s", 3), "Format '%s' invalid or incompatible with argument");
    EXPECT_EQ(message("%x", "a"), "Format '%x' invalid or incompatible with argument");
    EXPECT_EQ(message("%q", 1), "Format '%q' invalid or incompatible with argument");
    EXPECT_EQ(message("50%", 1), "Format '50%' invalid or incompatible with argument");
    EXPECT_EQ(message("%*d", "x", 1), "Format '%*d' invalid or incompatible with argument");
    EXPECT_EQ(message("%d %d", 1), "No argument for format '%d %d'");
    // The asterisk uses up the 2 as the precision, which leaves nothing for the number itself.
    EXPECT_EQ(message("%.*f", 2), "No argument for format '%.*f'");
}

}  // namespace
