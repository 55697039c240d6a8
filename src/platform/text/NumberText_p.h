#pragma once

#include "platform/text/DecimalDigits_p.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"

#include <string>

namespace qmprint::detail {

// Appends the whole part of `d` (at least `minDigits` digits, "" for none) and, when
// `decimals` > 0, the decimal separator and exactly that many decimals. `d` must already
// be rounded to `decimals`.
void AppendFixed(std::string& out, const TDecimalDigits& d, int minDigits, int decimals, bool grouped,
    const TFormatSettings& settings);

// The text of a non-finite value, or empty for a finite one.
std::string NonFiniteText(double value);

// FloatToStrF into `out`, whose buffer it reuses: a report's amounts go through here for
// every record.
void AssignFloatToStrF(
    std::string& out, double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings);
// FloatToStrF by the rounding of the value's decimal digits alone: the reference the short
// way of exact amounts is checked against.
std::string FloatToStrFByDigits(
    double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings);

}  // namespace qmprint::detail

namespace qmprint::detail {

// Fixed notation with exactly `decimals` decimals and no switch to scientific notation for
// large values; a value that rounds to zero has no minus.
std::string FixedText(double value, int decimals, bool grouped, const TFormatSettings& settings);

}  // namespace qmprint::detail
