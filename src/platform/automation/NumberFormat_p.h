#pragma once

// Number format codes of the built-in spreadsheet server: from the locale's writing to the
// file's, and the width of a value shown in one.

#include "platform/text/FormatSettings.h"

#include <cstddef>
#include <string>
#include <string_view>

// The code as a file keeps it: the locale's decimal and thousands separators become "." and
// ",", and a currency symbol other than "$" is quoted, so that its letters are not read as
// format codes. Quoted text and escaped characters are kept as they are.
std::string FileFormatCode(std::string_view code, const TFormatSettings& settings);

// What the width of a number shown in a file format code depends on (first section only).
struct TNumberLayout {
    bool General = true;
    bool Date = false;
    std::size_t Literal = 0;     // characters shown around the digits
    std::size_t Decimals = 0;    // digit places after the point
    std::size_t MinInteger = 0;  // '0' places before the point
    bool Grouping = false;
    bool Percent = false;
    std::size_t DateWidth = 0;  // the characters of a date shown in it
};

TNumberLayout NumberLayoutOf(std::string_view fileCode);
// The characters `value` takes when shown in `layout`.
std::size_t ShownWidth(double value, const TNumberLayout& layout);
