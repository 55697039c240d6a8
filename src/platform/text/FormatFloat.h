#pragma once

// A number as text by a format pattern in the usual format language:
//   0          a digit, shown always ("000" gives 007)
//   #          a digit, shown only when significant
//   .          the decimal point (the first one) written as DecimalSeparator
//   ,          anywhere in the whole part: thousands separators (ThousandSeparator)
//   E+ E- e+ e-  scientific notation; the 0s that follow are the least exponent digits,
//              E+ always writes the exponent's sign, E- only a minus
//   ;          separates sections: positive; negative; zero. The negative section writes
//              no minus of its own; an empty or missing section falls back to the first
//   '..' ".."  literal text; any other character is copied
// A value that rounds to zero at the decimals shown counts as zero (so no "-0"). An empty
// format gives FloatToStr. Rounding is half away from zero on the decimal digits (at most
// 15 significant, whole values up to 2^53 exactly), so 1.005 with "0.00" gives "1.01".

#include "platform/core/Export.h"
#include "platform/text/FormatSettings.h"

#include <string>
#include <string_view>

QMPRINT_PUBLIC_BEGIN

std::string FormatFloat(std::string_view format, double value);
std::string FormatFloat(std::string_view format, double value, const TFormatSettings& settings);

QMPRINT_PUBLIC_END
