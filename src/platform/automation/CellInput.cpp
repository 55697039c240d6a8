/*
 * Decides what a text written to a cell means, and makes such a text storable. ReadCellInput tries
 * the readings in a fixed order, number, date, then TRUE or FALSE, and keeps as text what none of
 * them accepts. The readers are strict: they must consume the trimmed text to its end, so a half
 * match such as "12 kg" falls through to the next reading. RepairCellText stands apart and edits
 * its string in place.
 */
#include "platform/automation/CellInput_p.h"

#include "platform/text/DateTime.h"
#include "platform/text/Utf8.h"

#include <charconv>
#include <cmath>
#include <string>
#include <strings.h>

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits with one decimal mark (a point, or the locale's separator) and an exponent. A
// number may be as long as a text: a program writes 1e300 in fixed notation with 300 digits.
bool ReadNumber(std::string_view text, const TFormatSettings& settings, double& value)
{
    // The text is rewritten into a form std::from_chars takes: no leading plus, and a point as the
    // decimal mark. With a comma as the locale's separator, "+1,5" becomes "1.5".
    std::string number;
    number.reserve(text.size());
    std::size_t i = 0;
    bool digits = false;
    bool mark = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            number.push_back('-');
        ++i;
    }
    const std::string& decimal = settings.DecimalSeparator;
    while (i < text.size()) {
        const char c = text[i];
        if (IsDigit(c)) {
            digits = true;
            number.push_back(c);
            ++i;
        } else if (!mark && (c == '.' || (!decimal.empty() && text.substr(i).starts_with(decimal)))) {
            // A second mark ends the scan and so refuses the number: with a point as date
            // separator, "1.2.2024" stops after 1.2 and is left for ReadDate.
            mark = true;
            number.push_back('.');
            i += c == '.' ? 1 : decimal.size();
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        number.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            number.push_back(text[i++]);
        bool exponent = false;
        while (i < text.size() && IsDigit(text[i])) {
            number.push_back(text[i++]);
            exponent = true;
        }
        if (!exponent)
            return false;
    }
    if (i != text.size())
        return false;
    const char* end = number.data() + number.size();
    auto [stop, error] = std::from_chars(number.data(), end, value);
    // A value beyond the range of a double, such as 1e999, makes from_chars report an error, so
    // the cell gets the text instead of an infinity.
    return error == std::errc() && stop == end && std::isfinite(value);
}

// Takes at most maxDigits digits, which keeps the value from overflowing an int. Further digits
// stay unread and fail the caller's next check: in "123/1/2024" the month is 12 and no separator
// follows.
bool ReadField(std::string_view text, std::size_t& i, int& value, std::size_t maxDigits)
{
    const std::size_t start = i;
    value = 0;
    while (i < text.size() && IsDigit(text[i]) && i - start < maxDigits)
        value = value * 10 + (text[i++] - '0');
    return i > start;
}

bool ReadDateSeparator(std::string_view text, std::size_t& i, const TFormatSettings& settings)
{
    if (i < text.size() && (text[i] == '/' || text[i] == '-')) {
        ++i;
        return true;
    }
    const std::string& separator = settings.DateSeparator;
    if (!separator.empty() && text.substr(i).starts_with(separator)) {
        i += separator.size();
        return true;
    }
    return false;
}

// Month, day, year, and an optional time of day "h:mm" or "h:mm:ss".
bool ReadDate(std::string_view text, const TFormatSettings& settings, double& value)
{
    std::size_t i = 0;
    int month = 0;
    int day = 0;
    int year = 0;
    if (!ReadField(text, i, month, 2) || !ReadDateSeparator(text, i, settings) || !ReadField(text, i, day, 2)
        || !ReadDateSeparator(text, i, settings))
        return false;
    const std::size_t yearStart = i;
    if (!ReadField(text, i, year, 4))
        return false;
    // A year has two or four digits. Two digits land between 1930 and 2029: 29 gives 2029, 30
    // gives 1930.
    const std::size_t yearDigits = i - yearStart;
    if (yearDigits == 2)
        year += year < 30 ? 2000 : 1900;
    else if (yearDigits != 4)
        return false;
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        return false;
    TDateTime time = 0;
    if (i < text.size()) {
        if (text[i] != ' ')
            return false;
        while (i < text.size() && text[i] == ' ')
            ++i;
        int hour = 0;
        int minute = 0;
        int second = 0;
        if (!ReadField(text, i, hour, 2))
            return false;
        const std::string& separator = settings.TimeSeparator;
        auto timeSeparator = [&] {
            if (i < text.size() && text[i] == ':')
                return ++i, true;
            if (!separator.empty() && text.substr(i).starts_with(separator))
                return i += separator.size(), true;
            return false;
        };
        if (!timeSeparator() || !ReadField(text, i, minute, 2))
            return false;
        // Seconds may be missing, but a second separator must be followed by them. Other
        // leftovers, as in "14:30x", fail the end check below.
        if (i < text.size() && timeSeparator() && !ReadField(text, i, second, 2))
            return false;
        if (i != text.size() || !TryEncodeTime(hour, minute, second, 0, time))
            return false;
    }
    // Days and a fraction of a day: "1/1/1900 12:00" becomes 2.5, two and a half days after
    // 1899-12-30.
    value = ComposeDateTime(date, time);
    return true;
}

}  // namespace

TCellInput ReadCellInput(std::string_view text, const TFormatSettings& settings)
{
    TCellInput input;
    if (text.empty())
        return input;
    // Tested before trimming, so the apostrophe must be the very first character. "'007" stays the
    // text 007 instead of becoming the number 7.
    if (text.front() == '\'') {
        input.Kind = TCellKind::Text;
        input.Text = text.substr(1);
        return input;
    }
    const std::string_view trimmed = Trimmed(text);
    if (ReadNumber(trimmed, settings, input.Number)) {
        input.Kind = TCellKind::Number;
        return input;
    }
    if (ReadDate(trimmed, settings, input.Number)) {
        input.Kind = TCellKind::Date;
        return input;
    }
    if (trimmed.size() == 4 && strncasecmp(trimmed.data(), "TRUE", 4) == 0) {
        input.Kind = TCellKind::Boolean;
        input.Number = 1;
        return input;
    }
    if (trimmed.size() == 5 && strncasecmp(trimmed.data(), "FALSE", 5) == 0) {
        // Number is still 0 here, because the readers above write it only when they succeed.
        input.Kind = TCellKind::Boolean;
        return input;
    }
    // The text keeps its outer blanks and is a view into the caller's string, which must outlive
    // the result.
    input.Kind = TCellKind::Text;
    input.Text = text;
    return input;
}

bool RepairCellText(std::string& text)
{
    // Whether the file can hold the character at `i`, which moves past it.
    auto fit = [&text](std::size_t& i) {
        const std::size_t start = i;
        // A malformed byte shows as U+FFFD read from a single byte; a genuine U+FFFD takes three
        // bytes and passes.
        const char32_t c = ReadUtf8(text, i);
        return c != 0 && !(c == U'\uFFFD' && i - start == 1) && c != 0xFFFE && c != 0xFFFF;
    };
    // Most texts are clean: look before building anything.
    std::size_t bad = 0;
    // Leaves bad at the first unfit character, or at the size of the text when everything fits.
    for (std::size_t i = 0; i < text.size();) {
        bad = i;
        if (!fit(i))
            break;
        bad = text.size();
    }
    if (bad >= text.size())
        return false;
    std::string repaired(text, 0, bad);
    repaired.reserve(text.size() + 8);
    for (std::size_t i = bad; i < text.size();) {
        const std::size_t start = i;
        if (fit(i))
            repaired.append(text, start, i - start);
        else
            repaired += "\xEF\xBF\xBD";
    }
    text = std::move(repaired);
    return true;
}
