/*
 * Pins the conversions between numbers and text in both directions: what the parsers accept and
 * refuse, and how floats, integers and amounts are written. Settings are passed to the float
 * conversions explicitly, so the results here do not hang on the global ones. Fixed answers cover
 * each format and currency layout. Two larger tests then run generated amounts, one against texts
 * built with integer arithmetic and one against FloatToStrFByDigits, to show that the quick ways
 * of writing an amount agree with full rounding.
 */
#include "platform/text/NumberText.h"

#include "Settings.h"
#include "platform/core/Exceptions.h"
#include "platform/text/NumberText_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(StrToFloat, AcceptedTexts)
{
    const TFormatSettings invariant = TFormatSettings::Invariant();
    const TFormatSettings spanish = SpanishSettings();
    struct TCase {
        const char* Text;
        double Value;
        // Held by reference, so the rows share the two settings objects declared above, which
        // outlive the loop.
        const TFormatSettings& Settings;
    };
    // Blanks around the number, a leading plus and a missing digit on one side of the point are
    // all accepted. An exponent too small for a double, as in 1e-400, reads as 0 and is no error,
    // whereas 1e999 is refused in the next test.
    for (const TCase& c : {TCase{"1.5", 1.5, invariant}, TCase{"  -2.5e3\t", -2500, invariant},
             TCase{"+.5", 0.5, invariant}, TCase{"5.", 5, invariant}, TCase{"1E+2", 100, invariant},
             TCase{"007", 7, invariant}, TCase{"1e-400", 0, invariant}, TCase{"1,5", 1.5, spanish},
             TCase{" 1234,56 ", 1234.56, spanish}, TCase{"-1,5E-3", -0.0015, spanish}}) {
        // No row expects -1, so a parser that reports success without storing a value is caught,
        // even in the row that expects 0.
        double value = -1;
        EXPECT_TRUE(TryStrToFloat(c.Text, value, c.Settings)) << c.Text;
        EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
    }
}

TEST(StrToFloat, RejectedTextsNameTheText)
{
    const TFormatSettings invariant = TFormatSettings::Invariant();
    // Thousands separators are not read, so "1,000.5" fails although the formatter can write such
    // a text. "INF" and "NAN" are refused too, so the texts written for values that are not finite
    // do not read back.
    for (const char* text : {"abc", "", "  ", "1.2.3", "1,5", "1,000.5", "1e", "--1", "1 2", "e5", ".", "1e999", "INF",
             "NAN", "0x10", "12abc"}) {
        try {
            StrToFloat(text, invariant);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            // The message quotes the text as it was given, untrimmed: two blanks appear as two
            // blanks between the quotes.
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid floating point value");
        }
    }
    // With a comma decimal the dot is no longer a decimal point.
    double value = 0;
    EXPECT_FALSE(TryStrToFloat("1.5", value, SpanishSettings()));
    EXPECT_EQ(StrToFloatDef("x", 7.5, invariant), 7.5);
}

TEST(StrToInt, AcceptedAndRejected)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -7 "), -7);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x1f"), 31);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the literal would
    // have a wider type before the minus applied.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    // The digits without their sign are one more than the largest int64, so a parser that reads
    // them into a signed value and negates at the end would overflow here.
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // The first text is one past the largest int. A sign must touch its digits and stand alone,
    // and a hex prefix needs at least one digit after it.
    for (const char* text : {"2147483648", "4.5", "", "abc", "- 1", "+-1", "$", "0x", "1e3"}) {
        int value = 0;
        EXPECT_FALSE(TryStrToInt(text, value)) << text;
    }
    EXPECT_EQ(StrToIntDef("x", -1), -1);
    try {
        StrToInt("12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
    }
    EXPECT_EQ(IntToStr(-9223372036854775807LL), "-9223372036854775807");
}

TEST(FloatToStr, ShortestTextThatReadsBack)
{
    const TFormatSettings s = TFormatSettings::Invariant();
    struct TCase {
        double Value;
        const char* Text;
    };
    // At most 15 significant digits are written, which turns 0.30000000000000004 into 0.3. A whole
    // number of 15 digits is still written out, but 1e15, with 16, takes an exponent; on the small
    // side 0.00001 is written out and 1.5e-7 is not.
    for (const TCase& c : {TCase{1.5, "1.5"}, TCase{0.1 + 0.2, "0.3"}, TCase{1.0 / 3, "0.333333333333333"},
             TCase{-0.0, "0"}, TCase{100, "100"}, TCase{123456789012345, "123456789012345"}, TCase{1e15, "1E15"},
             TCase{1e20, "1E20"}, TCase{0.00001, "0.00001"}, TCase{1.5e-7, "1.5E-7"}, TCase{-2.5e-10, "-2.5E-10"},
             TCase{std::numeric_limits<double>::infinity(), "INF"}}) {
        EXPECT_EQ(FloatToStr(c.Value, s), c.Text);
    }
    EXPECT_EQ(FloatToStr(1.5, SpanishSettings()), "1,5");
    // Every text it makes reads back to the same text.
    for (double v : {0.1, 2.675, 1e-5, 123.456, 9.87654321e12})
        EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(v, s), s), s), FloatToStr(v, s));
}

TEST(FloatToStrF, EachFormat)
{
    const TFormatSettings inv = TFormatSettings::Invariant();
    const TFormatSettings es = SpanishSettings();
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 6, 0, inv), "1234.57");
    // Four whole digits do not fit a precision of 3, so the general format changes to an exponent.
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 3, 0, inv), "1.23E3");
    // For ffExponent the last number is the least count of exponent digits: 2 gives E+03, while 0
    // in the next call gives E-4.
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2, inv), "1.235E+03");
    EXPECT_EQ(FloatToStrF(-0.000123, ffExponent, 3, 0, es), "-1,23E-4");
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, inv), "1234.57");
    // Precision is applied before the decimals: four significant digits make 1234.5678 into 1235,
    // and the two decimals are then filled with zeros.
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 4, 2, inv), "1235.00");
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2, inv), "0.00");
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2, inv), "1,234,567.89");
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2, es), "1.234.567,89");
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, inv), "$1,234.50");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, inv), "($1,234.50)");
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, es), "1.234,50 €");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, es), "-1.234,50 €");
    EXPECT_EQ(FloatToStrF(1.005, ffCurrency, 15, 2, inv), "$1.01");
    // Currency text keeps at most four decimals, rounded, and drops trailing zeros, as -2.5 shows.
    EXPECT_EQ(CurrToStr(1234.56789, inv), "1234.5679");
    EXPECT_EQ(CurrToStr(-2.5, es), "-2,5");
}

TEST(FloatToStrF, AmountsAndTheirNeighboursShowTheirCents)
{
    // A whole number of cents, and the doubles either side of it, round to those cents
    // at 15 digits: the digits come from the cents, from the shortest text or from the
    // full rounding, and all three must agree.
    const TFormatSettings s = TFormatSettings::Invariant();
    std::uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of this kind of generator repeat after short cycles, so they are shifted
        // away. Odd turns give amounts below 1000000000.00, even turns amounts below 1000.00.
        const std::int64_t cents = static_cast<std::int64_t>((seed >> 20) % (i % 2 ? 100000000000LL : 100000LL));
        const std::string whole = std::to_string(cents / 100);
        // The expected text comes from integers alone, so no float rounding can creep into it:
        // 1205 cents give "12", then a padding zero and "5", hence 12.05.
        const std::string text = whole + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
        const double value = static_cast<double>(cents) / 100;
        for (double v : {value, std::nextafter(value, 1e300), std::nextafter(value, -1e300)}) {
            // Arises just for zero cents, whose lower neighbour is a tiny negative number.
            if (v < 0)
                continue;
            ASSERT_EQ(FloatToStrF(v, ffFixed, 15, 2, s), text) << v;
        }
    }
    EXPECT_EQ(FloatToStrF(0.0001, ffFixed, 15, 4, s), "0.0001");
    EXPECT_EQ(FloatToStrF(123456.7891, ffFixed, 15, 4, s), "123456.7891");
    EXPECT_EQ(FloatToStrF(0.12345, ffFixed, 15, 5, s), "0.12345");
}

TEST(FloatToStrF, ExactAmountsReadAsTheirDigitsRoundingDoes)
{
    // Values that are a whole number of hundredths (or of up to four places), whole
    // numbers, their neighbours and values with more places than shown, in every fixed
    // format, precision and count of decimals: the short way of exact amounts must give the
    // text the rounding of the digit string gives.
    std::vector<double> values = {0.0, -0.0, 1, -1, 0.5, 0.05, 0.0001, 0.00005, 1.005, 2.675, 999.995, 999999.999, 1e15,
        1e15 + 1, 1e16, 123456789012345.0, 12345678901234.5, 99999999999.99, 9007199254740992.0, 1e-5, 0.125,
        1234567.891};
    std::uint64_t seed = 987;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto units = static_cast<std::int64_t>((seed >> 18) % 10000000000000LL);
        const double scale[] = {1, 10, 100, 1000, 10000, 100000};
        // Every third value may have up to 13 digits and is divided by 1 or 1000; the others stay
        // below 10000000 before division. Dividing by 100000 leaves up to five decimals, one more
        // than the exact amounts described above.
        const double value = static_cast<double>(units % (i % 3 ? 10000000 : 10000000000000LL)) / scale[i % 6];
        values.push_back(i % 4 == 1 ? -value : value);
        values.push_back(std::nextafter(value, 1e300));
    }
    for (const TFormatSettings& settings : {TFormatSettings::Invariant(), SpanishSettings()})
        for (const TFloatFormat format : {ffFixed, ffNumber, ffCurrency})
            for (const int precision : {4, 7, 15, 16, 17})
                for (const int digits : {0, 1, 2, 3, 4, 6})
                    for (const double value : values)
                        ASSERT_EQ(FloatToStrF(value, format, precision, digits, settings),
                            qmprint::detail::FloatToStrFByDigits(value, format, precision, digits, settings))
                            << "value " << value << " format " << format << " precision " << precision << " digits "
                            << digits;
    // Into a buffer that held a longer text.
    std::string out = "a text longer than any amount";
    // The text must replace what the buffer held, not follow it, and no tail of the longer text
    // may remain.
    qmprint::detail::AssignFloatToStrF(out, 1234.5, ffCurrency, 15, 2, TFormatSettings::Invariant());
    EXPECT_EQ(out, "$1,234.50");
    qmprint::detail::AssignFloatToStrF(out, 1.005, ffCurrency, 15, 2, TFormatSettings::Invariant());
    EXPECT_EQ(out, "$1.01");
}

TEST(FloatToStrF, EveryNegativeCurrencyLayout)
{
    TFormatSettings s = TFormatSettings::Invariant();
    // The index is the value of NegCurrFormat. Layouts 0 to 7 set the symbol against the number or
    // its sign, 8 to 15 put a blank between.
    const char* expected[] = {"($1.00)", "-$1.00", "$-1.00", "$1.00-", "(1.00$)", "-1.00$", "1.00-$", "1.00$-",
        "-1.00 $", "-$ 1.00", "1.00 $-", "$ 1.00-", "$ -1.00", "1.00- $", "($ 1.00)", "(1.00 $)"};
    for (int layout = 0; layout < 16; ++layout) {
        s.NegCurrFormat = layout;
        EXPECT_EQ(FloatToStrF(-1, ffCurrency, 15, 2, s), expected[layout]) << layout;
    }
    const char* positive[] = {"$1.00", "1.00$", "$ 1.00", "1.00 $"};
    for (int layout = 0; layout < 4; ++layout) {
        // NegCurrFormat still holds 15 from the loop above, which must not affect a positive
        // amount.
        s.CurrencyFormat = layout;
        EXPECT_EQ(FloatToStrF(1, ffCurrency, 15, 2, s), positive[layout]) << layout;
    }
}

}  // namespace
