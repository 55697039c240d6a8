/*
 * Translates a number format code from the locale's writing into the file's, and estimates how
 * many characters a value takes when shown in such a code. The steps run in that order:
 * NumberLayoutOf expects the code FileFormatCode produces, since it takes "." as the decimal point
 * and "," as grouping. ShownWidth then works from the layout alone, so one parsed layout can serve
 * many values. No state is kept between calls.
 */
#include "platform/automation/NumberFormat_p.h"

#include "platform/text/Utf8.h"

#include <charconv>
#include <cmath>
#include <strings.h>

std::string FileFormatCode(std::string_view code, const TFormatSettings& settings)
{
    const std::string& decimal = settings.DecimalSeparator;
    const std::string& thousands = settings.ThousandSeparator;
    const std::string& currency = settings.CurrencyString;
    // "$" stays bare; an empty symbol has to be ruled out because starts_with("") matches
    // everywhere and would never advance i.
    const bool quoteCurrency = !currency.empty() && currency != "$";
    std::string result;
    result.reserve(code.size() + 4);
    std::size_t i = 0;
    // One pass from left to right is needed because the two separators may trade places: with ","
    // as decimal and "." as thousands, "#.##0,00" becomes "#,##0.00". Two replacements in a row
    // would turn the first result back.
    while (i < code.size()) {
        const std::string_view rest = code.substr(i);
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? code.size() : close + 1;
            result.append(code.substr(i, end - i));
            i = end;
        } else if (c == '\\' && i + 1 < code.size()) {
            const std::size_t length = 1 + CharOffset(code.substr(i + 1), 1);
            result.append(code.substr(i, length));
            i += length;
        } else if (quoteCurrency && rest.starts_with(currency)) {
            result += '"';
            result += currency;
            result += '"';
            i += currency.size();
        } else if (!decimal.empty() && rest.starts_with(decimal)) {
            result += '.';
            i += decimal.size();
        } else if (!thousands.empty() && rest.starts_with(thousands)) {
            result += ',';
            i += thousands.size();
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

TNumberLayout NumberLayoutOf(std::string_view code)
{
    TNumberLayout layout;
    // The length is checked first because a string_view need not end in NUL. An empty code counts
    // as general too.
    if (code.empty() || (code.size() == 7 && strncasecmp(code.data(), "General", 7) == 0))
        return layout;
    layout.General = false;
    bool afterPoint = false;
    // Counts every place of the section, placeholders included, and serves as the width of a date:
    // "dd.mm.yyyy" gives 10.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < code.size();) {
        const char c = code[i];
        if (c == ';')
            break;
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? code.size() : close;
            layout.Literal += CharCount(code.substr(i + 1, end - i - 1));
            shown += CharCount(code.substr(i + 1, end - i - 1));
            // An unclosed quote sets end to the code's size, so i passes it and the loop stops.
            i = end + 1;
            continue;
        }
        // Bracketed parts such as colours or conditions add no width.
        if (c == '[') {
            const std::size_t close = code.find(']', i);
            i = close == std::string_view::npos ? code.size() : close + 1;
            continue;
        }
        // Either sign takes the next character with it and together they show as one place.
        if (c == '\\' || c == '_') {
            const std::size_t length = i + 1 < code.size() ? CharOffset(code.substr(i + 1), 1) : 0;
            ++layout.Literal;
            ++shown;
            i += 1 + length;
            continue;
        }
        const std::size_t length = CharOffset(code.substr(i), 1);
        switch (c) {
        case '0':
            if (afterPoint)
                ++layout.Decimals;
            else
                ++layout.MinInteger;
            break;
        case '#':
        // Before the point these placeholders guarantee no digit, so they add nothing; "#,##0.00"
        // yields MinInteger 1 and Decimals 2.
        case '?':
            if (afterPoint)
                ++layout.Decimals;
            break;
        case '.': afterPoint = true; break;
        case ',': layout.Grouping = true; break;
        case '%':
            layout.Percent = true;
            ++layout.Literal;
            break;
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
        case 'h':
        case 'H':
        case 's':
        case 'S': layout.Date = true; break;
        default: ++layout.Literal; break;
        }
        ++shown;
        i += length;
    }
    layout.DateWidth = shown;
    return layout;
}

std::size_t ShownWidth(double value, const TNumberLayout& layout)
{
    if (layout.Date)
        return layout.DateWidth;
    if (layout.General) {
        // The general format shows at most 11 characters, as the shortest form of the value.
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        const std::size_t length = error == std::errc() ? static_cast<std::size_t>(end - buffer) : 11;
        return length < 11 ? length : 11;
    }
    // Scaling comes before the digits are counted: 0.25 shows as 25, and the sign itself is
    // already in Literal.
    if (layout.Percent)
        value *= 100;
    const double magnitude = std::fabs(value);
    std::size_t integerDigits = 0;
    // Half a unit of the last shown place is added so that rounding up can gain a digit: 9.996
    // with two decimals becomes 10.001 and counts two digits, as in 10.00. The cap of 309, the
    // digits of the largest double, also ends the loop for infinity, which dividing by 10 never
    // makes smaller.
    for (double rest = std::floor(magnitude + 0.5 * std::pow(10.0, -static_cast<double>(layout.Decimals)));
         rest >= 1 && integerDigits < 309; rest = std::floor(rest / 10))
        ++integerDigits;
    if (integerDigits < layout.MinInteger)
        integerDigits = layout.MinInteger;
    std::size_t width = layout.Literal + integerDigits;
    // A separator stands before each full group of three: 3 digits need none, 4 need one, 7 need
    // two. So 1234.5 in "#,##0.00" takes 4 + 1 + 3 = 8 characters.
    if (layout.Grouping && integerDigits > 3)
        width += (integerDigits - 1) / 3;
    if (layout.Decimals)
        width += 1 + layout.Decimals;
    if (value < 0)
        ++width;
    return width;
}
