#pragma once

// The decimal digits of a double, rounded on the digit string rather than in binary, so
// that 1.005 shown with two decimals gives 1.01 as a person reads it.

#include <cstdint>
#include <string>

namespace qmprint::detail {

struct TDecimalDigits {
    bool Negative = false;
    // Significant digits, without leading or trailing zeros; empty for zero.
    std::string Digits;
    // The value is 0.Digits times ten to this power.
    int Exponent = 0;

    bool IsZero() const { return Digits.empty(); }

    // Whole values up to 2^53 keep every digit; any other value is taken with
    // `significant` digits (15 is the precision of the desktop convention).
    static TDecimalDigits FromDouble(double value, int significant = 15);
    // Whether a positive, finite `magnitude` that is not whole is exactly `scaled` / 10^`places`
    // with `places` from 1 to 4, as FromDouble takes such values: its digits are then those
    // of `scaled`.
    static bool FewPlaces(double magnitude, std::uint64_t& scaled, int& places);

    // Half away from zero, at `decimals` places after the point (may be negative).
    void RoundToDecimals(int decimals);
    void RoundToSignificant(int count);
};

}  // namespace qmprint::detail
