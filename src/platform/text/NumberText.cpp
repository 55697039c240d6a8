/*
 * Turns floating point and integer values into text and reads them back, with the separators and
 * currency layout of a settings record. Fixed, number and currency output of a finite value first
 * tries a short way through one integer; what that declines, and the general and scientific
 * formats, is rounded in a TDecimalDigits and laid out from its digits. Both ways must give the
 * same text, so a change of grouping, sign or layout in one belongs in the other too. Reading is
 * done by the Try functions, which the raising and defaulting forms wrap.
 */
#include "platform/text/NumberText.h"

#include "platform/core/Exceptions.h"
#include "platform/text/ConvertOrRaise_p.h"
#include "platform/text/NumberText_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

using qmprint::detail::TDecimalDigits;

namespace qmprint::detail {

std::string NonFiniteText(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Empty means finite; callers test for it and only then take the value apart into digits.
    return {};
}

// The digits read as 0.DIGITS times ten to the Exponent, so Exponent is the number of digits left
// of the point: 1234.5 is "12345" with 4, and 0.05 is "5" with -1. No sign is written here; the
// callers add it.
void AppendFixed(std::string& out, const TDecimalDigits& d, int minDigits, int decimals, bool grouped,
    const TFormatSettings& settings)
{
    const int digitCount = static_cast<int>(d.Digits.size());
    // An index on either side of the stored digits gives '0'. That fills the zeros after the point
    // of 0.05, the trailing zeros of a large number and the decimals beyond the last digit.
    auto digitAt = [&](int index) {  // index 0 is the first digit after the point's left side
        return index >= 0 && index < digitCount ? d.Digits[static_cast<std::size_t>(index)] : '0';
    };
    const int whole = d.IsZero() ? 0 : std::max(d.Exponent, 0);
    // For 0.05 `whole` is 0 and `shown` is 1, so the loop asks for index -1 and writes the single
    // leading zero.
    const int shown = std::max(whole, minDigits);
    for (int i = 0; i < shown; ++i) {
        // Position i of `shown` maps to digit (i - (shown - whole)) of the whole part.
        out.push_back(digitAt(i - (shown - whole)));
        // Counts the whole digits still to come. In 1234 the first digit has three after it, so
        // the separator follows it; the last digit has none and never gets one.
        const int fromRight = shown - 1 - i;
        if (grouped && fromRight > 0 && fromRight % 3 == 0)
            out += settings.ThousandSeparator;
    }
    if (decimals > 0) {
        out += settings.DecimalSeparator;
        for (int j = 0; j < decimals; ++j)
            out.push_back(d.IsZero() ? '0' : digitAt(d.Exponent + j));
    }
}

std::string FixedText(double value, int decimals, bool grouped, const TFormatSettings& settings)
{
    if (std::string text = NonFiniteText(value); !text.empty())
        return text;
    TDecimalDigits d = TDecimalDigits::FromDouble(value);
    d.RoundToDecimals(decimals);
    std::string out;
    // The sign is looked at after the rounding, so -0.004 with two decimals gives "0.00".
    if (d.Negative && !d.IsZero())
        out.push_back('-');
    AppendFixed(out, d, 1, decimals, grouped, settings);
    return out;
}

}  // namespace qmprint::detail

namespace {

// Pads with leading zeros up to `minDigits` and never cuts: 5 with a forced sign and two digits
// gives "+05", while 120 keeps its three digits.
void AppendExponent(std::string& out, int exponent, bool alwaysSign, int minDigits)
{
    if (exponent < 0)
        out.push_back('-');
    else if (alwaysSign)
        out.push_back('+');
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// d.ddd with `fraction` digits after the point, then E and the exponent.
std::string ScientificText(
    const TDecimalDigits& d, int fraction, bool alwaysSign, int expDigits, const TFormatSettings& settings)
{
    std::string out;
    if (d.Negative && !d.IsZero())
        out.push_back('-');
    // The zero test comes before the access to the first digit, so a zero value never depends on
    // there being one.
    out.push_back(d.IsZero() ? '0' : d.Digits[0]);
    if (fraction > 0) {
        out += settings.DecimalSeparator;
        for (int j = 1; j <= fraction; ++j)
            out.push_back(j < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(j)] : '0');
    }
    out.push_back('E');
    // One less than Exponent, because one digit stands before the point: 1234.5 has Exponent 4 and
    // is written 1.2345E3. Zero gets exponent 0.
    AppendExponent(out, d.IsZero() ? 0 : d.Exponent - 1, alwaysSign, expDigits);
    return out;
}

// Takes its own copy of the digits, since it rounds them.
std::string GeneralText(TDecimalDigits d, int precision, int expDigits, const TFormatSettings& settings)
{
    d.RoundToSignificant(precision);
    if (d.IsZero())
        return "0";
    const int count = static_cast<int>(d.Digits.size());
    // Exponent is tested after the rounding. 0.00001 has Exponent -4 and stays in fixed notation;
    // 0.000001 has -5 and becomes "1E-6".
    if (d.Exponent > precision || d.Exponent < -4)
        return ScientificText(d, count - 1, false, expDigits, settings);
    std::string out;
    if (d.Negative)
        out.push_back('-');
    // Shows just the decimals the digits need: "125" with Exponent 2 needs one and gives 12.5, "5"
    // with Exponent -1 needs two and gives 0.05. A whole number gives zero or less here, hence the
    // lower bound.
    qmprint::detail::AppendFixed(out, d, 1, std::max(count - d.Exponent, 0), false, settings);
    return out;
}

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Where the symbol ($) and the number (1) go, by CurrencyFormat or NegCurrFormat.
const char* CurrencyLayout(bool negative, const TFormatSettings& s)
{
    static const char* const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negativeLayouts[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-", "-1 $",
        "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    // A CurrencyFormat out of range is taken as 0, which together with the fallback for negative
    // amounts keeps the index inside the tables.
    return negative ? negativeLayouts[s.NegCurrFormat >= 0 && s.NegCurrFormat <= 15 ? s.NegCurrFormat : 1]
                    : positive[s.CurrencyFormat >= 0 && s.CurrencyFormat <= 3 ? s.CurrencyFormat : 0];
}

// `number` must come without a sign, since the layout brings the minus or the parentheses. With
// NegCurrFormat 8, "1.50" and a euro symbol, "-1 $" becomes "-1.50 €".
std::string CurrencyText(const std::string& number, bool negative, const TFormatSettings& s)
{
    const char* layout = CurrencyLayout(negative, s);
    std::string out;
    for (const char* p = layout; *p; ++p) {
        if (*p == '$')
            out += s.CurrencyString;
        else if (*p == '1')
            out += number;
        else
            out.push_back(*p);
    }
    return out;
}

// Control characters count as blanks. The cast matters where char is signed: without it the bytes
// of a non-ASCII character would be negative and be trimmed as blanks.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings());
}

std::string FloatToStr(double value, const TFormatSettings& settings)
{
    // In general format the last argument is the least number of exponent digits, so 0 leaves the
    // exponent unpadded.
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

namespace {

// FloatToStrF in a fixed format of a value that is exactly a whole number of
// 10^-places, `places` no more than the decimals shown, in no more digits than
// `precision`: the digit string's roundings leave such a value as it is, so its text
// comes from one integer, into `out`, without a digit string. False for any other value.
bool ExactFixedText(
    std::string& out, double value, TFloatFormat format, int precision, int digits, const TFormatSettings& s)
{
    // The work is done on the magnitude and the sign is put back at the end. The caller has
    // already ruled out infinities and NaN and clamped `precision` and `digits`.
    const double magnitude = std::fabs(value);
    std::uint64_t scaled = 0;
    int places = 0;
    // Up to 2 to the 53rd a double holds each whole number exactly, so the cast loses nothing and
    // no places are needed.
    if (magnitude <= 9007199254740992.0 && magnitude == std::trunc(magnitude)) {
        scaled = static_cast<std::uint64_t>(magnitude);
    } else {
        // A value exact with fewer places is exact with the places shown too (the same
        // number, correctly rounded), so one test at as many places as shown (four at
        // most, below 10^11, as TDecimalDigits::FewPlaces takes them) tells.
        static constexpr double Scales[] = {1, 10, 100, 1000, 10000};
        places = std::min(digits, 4);
        // Below 10^11 with at most four places the scaled value stays around 10^15 or less, where
        // whole numbers are still exact in a double.
        if (precision > 15 || places == 0 || !(magnitude >= 1e-4 && magnitude < 1e11))
            return false;
        const double scale = Scales[places];
        // A wrong guess of the nearest whole number only fails the test.
        scaled = static_cast<std::uint64_t>(magnitude * scale + 0.5);
        // The division is correctly rounded, so equality means the value is the double nearest to
        // that decimal. With two places 12.34 gives 1234, and 1234 / 100 is 12.34 again; 12.345
        // gives 12.34 or 12.35 and is declined.
        if (static_cast<double>(scaled) / scale != magnitude)
            return false;
    }
    // The digits, written from the last one two at a time: an amount has a handful.
    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    char digitsOf[24];
    char* const end = digitsOf + sizeof digitsOf;
    char* number = end;
    std::uint64_t rest = scaled;
    // Fills the buffer from its end: 1234 writes "34", then the remaining 12 as a last pair, while
    // 123 writes "23" and then a single '1'. Zero skips the loop and gives one '0'.
    while (rest >= 100) {
        const std::uint64_t pair = rest % 100;
        rest /= 100;
        number -= 2;
        std::memcpy(number, Pairs + 2 * pair, 2);
    }
    if (rest >= 10) {
        number -= 2;
        std::memcpy(number, Pairs + 2 * rest, 2);
    } else {
        *--number = static_cast<char>('0' + rest);
    }
    const int count = static_cast<int>(end - number);
    // More digits than `precision` would need rounding or scientific notation. Trailing zeros
    // count too, so 12.30 with precision 3 is declined although three digits would do; the digit
    // string then handles it.
    if (count > precision)
        return false;
    const bool grouped = format != ffFixed;
    // Composed on the stack and handed over in one piece; separators and a symbol too long
    // for it leave the value to the digit string.
    char text[128];
    // An upper bound for all that is written below, as the writes themselves check nothing. The
    // largest value taken has 16 whole digits and so at most five thousand separators; the 8
    // covers the signs, blanks, parentheses and the leading zero. Any new piece of output must be
    // counted here.
    if (count + digits + 6 * s.ThousandSeparator.size() + s.DecimalSeparator.size() + s.CurrencyString.size() + 8
        > sizeof text)
        return false;
    char* o = text;
    const auto put = [&o](const std::string& part) {
        if (part.size() == 1) {
            *o++ = part[0];
        } else {
            std::memcpy(o, part.data(), part.size());
            o += part.size();
        }
    };
    // The place of the point among the digits; before the first one for a value below 1.
    const int point = count - places;
    // Splits the digits at `point`. 1234.5 with two decimals is "123450" with point 4 and gives
    // "1234" and "50"; 0.05 is "5" with point -1 and gives "0" and "05".
    const auto putNumber = [&] {
        if (point <= 0) {
            *o++ = '0';
        } else {
            // A separator after the first one to three digits, then after every three.
            int group = grouped ? (point - 1) % 3 + 1 : point;
            for (int i = 0; i < point; ++i) {
                *o++ = number[i];
                // The second condition keeps a separator from following the last whole digit, just
                // before the decimal separator.
                if (--group == 0 && i + 1 < point) {
                    put(s.ThousandSeparator);
                    group = 3;
                }
            }
        }
        if (digits > 0) {
            put(s.DecimalSeparator);
            // One counter runs through three stretches: zeros before the first digit, the digits
            // themselves, then zeros up to `digits`. The whole number 5 with two decimals has no
            // digits past the point and gets only the last stretch: "5.00".
            int j = 0;
            for (; j < -point && j < digits; ++j)
                *o++ = '0';
            for (; j < digits && point + j < count; ++j)
                *o++ = number[point + j];
            for (; j < digits; ++j)
                *o++ = '0';
        }
    };
    // Negative zero has its sign bit set but is written without a minus, as the digit string way
    // does.
    const bool negative = std::signbit(value) && scaled != 0;
    if (format == ffCurrency) {
        for (const char* p = CurrencyLayout(negative, s); *p; ++p) {
            if (*p == '$')
                put(s.CurrencyString);
            else if (*p == '1')
                putNumber();
            else
                *o++ = *p;
        }
    } else {
        if (negative)
            *o++ = '-';
        putNumber();
    }
    // The first write to `out`. Each refusal above happens before it, so after false the caller's
    // text is as it was.
    out.assign(text, static_cast<std::size_t>(o - text));
    return true;
}

}  // namespace

namespace qmprint::detail {

void AssignFloatToStrF(
    std::string& out, double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings)
{
    // The finite test has to come first, because the short way works with the magnitude as a
    // number. The clamps here are for the short way alone; the fallback gets the raw arguments and
    // clamps them itself.
    if ((format == ffFixed || format == ffNumber || format == ffCurrency) && std::isfinite(value)
        && ExactFixedText(out, value, format, Clamp(precision, 1, 17), Clamp(digits, 0, 18), settings))
        return;
    out = FloatToStrFByDigits(value, format, precision, digits, settings);
}

std::string FloatToStrFByDigits(
    double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings)
{
    if (std::string text = qmprint::detail::NonFiniteText(value); !text.empty())
        return text;
    precision = Clamp(precision, 1, 17);
    // At least 15 digits are taken even for a smaller precision, and the rounding to `precision`
    // is left to the cases below.
    TDecimalDigits d = TDecimalDigits::FromDouble(value, std::max(precision, 15));
    switch (format) {
    // In the general and exponent formats `digits` is the least number of exponent digits, hence
    // the narrower range 0 to 4.
    case ffGeneral: return GeneralText(d, precision, Clamp(digits, 0, 4), settings);
    case ffExponent:
        d.RoundToSignificant(precision);
        return ScientificText(d, precision - 1, true, Clamp(digits, 0, 4), settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = Clamp(digits, 0, 18);
        d.RoundToSignificant(precision);
        // With precision 3 the value 1234.5 has four whole digits and becomes "1.23E+3". This
        // applies to currency too, which then carries no symbol. It has to be decided before the
        // rounding to decimals.
        if (d.Exponent > precision && !d.IsZero())
            return ScientificText(d, precision - 1, true, 0, settings);
        d.RoundToDecimals(digits);
        std::string number;
        qmprint::detail::AppendFixed(number, d, 1, digits, format != ffFixed, settings);
        // Taken after both roundings: -0.001 with two decimals is zero by now and uses the layout
        // for positive amounts.
        const bool negative = d.Negative && !d.IsZero();
        if (format == ffCurrency)
            return CurrencyText(number, negative, settings);
        return negative ? "-" + number : number;
    }
    }
    // Reached only with a format value outside the enumeration, which gives an empty text.
    return {};
}

}  // namespace qmprint::detail

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings)
{
    std::string out;
    qmprint::detail::AssignFloatToStrF(out, value, format, precision, digits, settings);
    return out;
}

std::string CurrToStr(double value)
{
    return CurrToStr(value, FormatSettings());
}

std::string CurrToStr(double value, const TFormatSettings& settings)
{
    if (std::string text = qmprint::detail::NonFiniteText(value); !text.empty())
        return text;
    TDecimalDigits d = TDecimalDigits::FromDouble(value);
    // After this the smallest amount other than zero is 0.0001, with Exponent -3, so GeneralText
    // never goes scientific for small amounts; it does so only above 19 whole digits.
    d.RoundToDecimals(4);
    return GeneralText(d, 19, 0, settings);
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

bool TryStrToFloat(std::string_view text, double& value)
{
    return TryStrToFloat(text, value, FormatSettings());
}

// `value` is written only on success; after false it still holds what the caller put there.
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings)
{
    std::string_view s = TrimBlanks(text);
    // Rebuilt in the C form, which std::from_chars reads whatever the process locale is.
    std::string plain;
    plain.reserve(s.size());
    std::size_t i = 0;
    bool negative = false;
    // A plus sign is read but not copied, because std::from_chars accepts only a minus in front.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (negative)
        plain.push_back('-');
    int wholeDigits = 0;
    int leadingZeros = 0;  // zeros of the mantissa before its first significant digit
    bool significantSeen = false;
    int mantissaDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++mantissaDigits) {
        plain.push_back(s[i]);
        // Counts from the first digit that is not zero, so "007" has one whole digit. The count is
        // needed only to tell overflow from underflow below.
        if (s[i] != '0' || significantSeen) {
            significantSeen = true;
            ++wholeDigits;
        }
    }
    const std::string_view separator = settings.DecimalSeparator;
    // An empty separator has to be ruled out first, as it would match at every position. The
    // comparison takes the whole text, which may be several bytes.
    if (!separator.empty() && s.substr(i, separator.size()) == separator) {
        i += separator.size();
        plain.push_back('.');
        for (; i < s.size() && IsDigit(s[i]); ++i, ++mantissaDigits) {
            plain.push_back(s[i]);
            if (s[i] != '0')
                significantSeen = true;
            else if (!significantSeen)
                ++leadingZeros;
        }
    }
    // Digits on one side of the separator are enough, so ".5" and "5." get past this test; a lone
    // sign or separator does not.
    if (mantissaDigits == 0)
        return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain.push_back('e');
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negativeExponent = s[i++] == '-';
        if (negativeExponent)
            plain.push_back('-');
        const std::size_t start = i;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            plain.push_back(s[i]);
            // Stops growing once it reaches a million, so a very long exponent cannot overflow.
            // The full digits still go into `plain`.
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (s[i] - '0');
        }
        if (i == start)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Anything left over makes the text invalid, a thousands separator included.
    if (i != s.size())
        return false;
    double result = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    if (end != plain.data() + plain.size())
        return false;
    if (error == std::errc::result_out_of_range) {
        // The error covers too large and too small alike, so the decimal position of the first
        // significant digit decides. "1E400" gives 1 + 400 and fails; "0.001E-400" gives -2 - 400
        // and reads as zero.
        const long long magnitude = (wholeDigits > 0 ? wholeDigits : -leadingZeros) + exponent;
        if (magnitude > 0)
            return false;
        result = negative ? -0.0 : 0.0;
    } else if (error != std::errc{}) {
        return false;
    }
    value = result;
    return true;
}

double StrToFloat(std::string_view text)
{
    return StrToFloat(text, FormatSettings());
}

double StrToFloat(std::string_view text, const TFormatSettings& settings)
{
    return qmprint::detail::ConvertOrRaise<double>(
        text, "floating point value", [&](double& value) { return TryStrToFloat(text, value, settings); });
}

double StrToFloatDef(std::string_view text, double defaultValue)
{
    return StrToFloatDef(text, defaultValue, FormatSettings());
}

// The default stands in for malformed and too large texts. A text too small for a double, such as
// "1E-400", is a success and gives 0.
double StrToFloatDef(std::string_view text, double defaultValue, const TFormatSettings& settings)
{
    double value = 0;
    return TryStrToFloat(text, value, settings) ? value : defaultValue;
}

// The sign comes before the base prefix, so "-$1F" is -31. `value` is left alone on failure.
bool TryStrToInt64(std::string_view text, std::int64_t& value)
{
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        // A bare "$" leaves nothing and is refused below. A bare "0x" is too short for the next
        // branch, is read as decimal and fails at the 'x'.
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Refuses a missing number and a second sign, as in "--5" or "$-5".
    if (s.empty() || s.front() == '+' || s.front() == '-')
        return false;
    // Read without a sign, because the magnitude of the lowest value is one more than the highest
    // value and would not fit a signed variable.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (error != std::errc{} || end != s.data() + s.size())
        return false;
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > limit + 1)
            return false;
        // The lowest value is returned directly, since its magnitude cannot be cast to the signed
        // type and then negated.
        value = magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(magnitude);
    } else {
        // Hexadecimal is a magnitude, not a bit pattern: "$FFFFFFFFFFFFFFFF" is out of range, not
        // -1.
        if (magnitude > limit)
            return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

std::int64_t StrToInt64(std::string_view text)
{
    return qmprint::detail::ConvertOrRaise<std::int64_t>(
        text, "integer value", [&](std::int64_t& value) { return TryStrToInt64(text, value); });
}

// Parses in 64 bits and then narrows, so "$FFFFFFFF" is refused where int has 32 bits instead of
// turning into -1.
bool TryStrToInt(std::string_view text, int& value)
{
    std::int64_t wide = 0;
    if (!TryStrToInt64(text, wide) || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(wide);
    return true;
}

int StrToInt(std::string_view text)
{
    return qmprint::detail::ConvertOrRaise<int>(
        text, "integer value", [&](int& value) { return TryStrToInt(text, value); });
}

int StrToIntDef(std::string_view text, int defaultValue)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}
