#pragma once

// Numbers to text and back, with the separators and currency of a TFormatSettings. The
// overloads without a settings record use FormatSettings().

#include "platform/core/Export.h"
#include "platform/text/FormatSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

QMPRINT_PUBLIC_BEGIN

enum TFloatFormat {
    ffGeneral,   // shortest of fixed and scientific, `precision` significant digits at most
    ffExponent,  // d.dddE+dd: `precision` significant digits, at least `digits` exponent digits
    ffFixed,     // `digits` decimals; scientific when the whole part has more than `precision` digits
    ffNumber,    // as ffFixed, with thousands separators
    ffCurrency   // as ffNumber, placed with CurrencyString by CurrencyFormat / NegCurrFormat
};

// Shortest text that reads back, at most 15 significant digits; scientific ("1E20",
// "1.5E-7") when the whole part has more than 15 digits or the value is below 0.00001.
// Infinities and NaN give "INF", "-INF" and "NAN".
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);
// `precision` is taken in 1..17 (15 is all a double reliably holds), `digits` in 0..18.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& settings);
// A currency amount (four decimals at most) in general format, without the symbol.
std::string CurrToStr(double value);
std::string CurrToStr(double value, const TFormatSettings& settings);

std::string IntToStr(std::int64_t value);

// Accept an optional sign, digits with the settings' DecimalSeparator, an optional exponent
// ("1,5E-3" with a comma separator) and blanks around. No thousands separators, no
// currency. A value too small for a double reads as zero; one too large is an error.
// StrToFloat raises EConvertError "'abc' is not a valid floating point value".
double StrToFloat(std::string_view text);
double StrToFloat(std::string_view text, const TFormatSettings& settings);
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings);
double StrToFloatDef(std::string_view text, double defaultValue);
double StrToFloatDef(std::string_view text, double defaultValue, const TFormatSettings& settings);

// Decimal digits, or hexadecimal after "$" or "0x", with an optional sign and blanks around.
// StrToInt raises EConvertError "'abc' is not a valid integer value", also for a value out
// of the range of int.
int StrToInt(std::string_view text);
bool TryStrToInt(std::string_view text, int& value);
int StrToIntDef(std::string_view text, int defaultValue);
std::int64_t StrToInt64(std::string_view text);
bool TryStrToInt64(std::string_view text, std::int64_t& value);

QMPRINT_PUBLIC_END
