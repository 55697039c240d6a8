#include "platform/text/DecimalDigits_p.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace qmprint::detail {

namespace {

void StripTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// Keeps `keep` digits and rounds on the first dropped one.
void RoundAt(TDecimalDigits& d, int keep)
{
    if (keep >= static_cast<int>(d.Digits.size()))
        return;
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    const bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9')
            d.Digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.Digits[static_cast<std::size_t>(i)];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    StripTrailingZeros(d.Digits);
}

}  // namespace

bool TDecimalDigits::FewPlaces(double magnitude, std::uint64_t& scaled, int& places)
{
    // Amounts and the like, a whole number of hundredths (or of up to four places): when
    // the digits of such a number read back as the value, which one exact product guess and
    // one correctly rounded quotient tell, they are the value's rounding to any count of
    // digits from theirs up to 15 (below 10^11 with four places they are at most 15), for
    // the reason given in FromDouble.
    if (!(magnitude >= 1e-4 && magnitude < 1e11))
        return false;
    double scale = 1;
    for (places = 1; places <= 4; ++places) {
        scale *= 10;
        // A wrong guess of the nearest whole number only fails the test below.
        const auto guess = static_cast<double>(static_cast<std::int64_t>(magnitude * scale + 0.5));
        if (guess / scale == magnitude) {
            scaled = static_cast<std::uint64_t>(guess);
            return true;
        }
    }
    return false;
}

TDecimalDigits TDecimalDigits::FromDouble(double value, int significant)
{
    TDecimalDigits d;
    d.Negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || !std::isfinite(magnitude))
        return d;
    char buffer[64];
    if (magnitude <= 9007199254740992.0 && magnitude == std::trunc(magnitude)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(magnitude));
        d.Digits.assign(buffer, result.ptr);
        d.Exponent = static_cast<int>(d.Digits.size());
    } else {
        if (significant < 1)
            significant = 1;
        if (significant > 17)
            significant = 17;
        std::uint64_t scaled = 0;
        int places = 0;
        if (significant <= 15 && FewPlaces(magnitude, scaled, places)) {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, scaled);
            const auto count = static_cast<int>(result.ptr - buffer);
            if (count <= significant) {
                d.Digits.assign(buffer, static_cast<std::size_t>(count));
                d.Exponent = count - places;
                StripTrailingZeros(d.Digits);
                return d;
            }
        }
        // "d.ddddde±xx". The shortest digits that read back as the value are found much
        // faster than a rounding to a count of digits, and are that rounding whenever they
        // are no more digits than asked for and at most 15: a normal double lies within
        // 2^-53 of its shortest form, well inside half a step of the 15-digit grid, so no
        // other grid point can be nearer. Otherwise the value is correctly rounded from its
        // exact binary value.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
        const auto digitsOf = [&](const char* end) {
            const char* e = buffer;
            while (e < end && *e != 'e')
                ++e;
            return e;
        };
        const char* e = digitsOf(result.ptr);
        const std::ptrdiff_t shortest = e - buffer - (e - buffer > 1 ? 1 : 0);
        if (significant > 15 || magnitude < std::numeric_limits<double>::min() || shortest > significant) {
            result = std::to_chars(
                buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significant - 1);
            e = digitsOf(result.ptr);
        }
        // The first digit, then those after the point; the exponent's sign and digits.
        d.Digits.assign(buffer, 1);
        if (e - buffer > 2)
            d.Digits.append(buffer + 2, static_cast<std::size_t>(e - buffer - 2));
        const char* p = e + 1;
        const bool negativeExponent = p < result.ptr && *p == '-';
        if (p < result.ptr && (*p == '-' || *p == '+'))
            ++p;
        int exponent = 0;
        for (; p < result.ptr; ++p)
            exponent = exponent * 10 + (*p - '0');
        d.Exponent = (negativeExponent ? -exponent : exponent) + 1;
    }
    StripTrailingZeros(d.Digits);
    return d;
}

void TDecimalDigits::RoundToDecimals(int decimals)
{
    RoundAt(*this, Exponent + decimals);
}

void TDecimalDigits::RoundToSignificant(int count)
{
    RoundAt(*this, count);
}

}  // namespace qmprint::detail
