#include "platform/text/FormatDateTime.h"

#include "platform/core/Exceptions.h"
#include "platform/text/ConvertOrRaise_p.h"
#include "platform/text/DateTime_p.h"
#include "platform/text/FormatDateTime_p.h"
#include "platform/text/QuotedFormat_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Folds ASCII letters only, so the bytes of UTF-8 characters pass unchanged and the locale plays
// no part.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The word must be given in lower case, as only the text is folded. The position must not exceed
// the size, or the unsigned subtraction would wrap.
bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view word)
{
    if (s.size() - at < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (Lower(s[at + k]) != word[k])
            return false;
    return true;
}

bool HasDayHalf(std::string_view format)
{
    return qmprint::detail::FindUnquoted(format, [&](std::size_t i) {
        return StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p")
            || StartsWithNoCase(format, i, "ampm");
    }) != std::string_view::npos;
}

void AppendNumber(std::string& out, int value, int minDigits)
{
    // The fields of a date (days, months, years, hours...) have at most four digits; every
    // date a report prints comes through here, so those go out without a string each.
    if (value >= 0 && value < 10000) {
        // Zero counts as one digit, so it is written as 0 and not as nothing; 7 with at least two
        // digits gives 07.
        const int length = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
        for (int k = length; k < minDigits; ++k)
            out.push_back('0');
        for (int scale = length == 4 ? 1000 : length == 3 ? 100 : length == 2 ? 10 : 1; scale > 0; scale /= 10)
            out.push_back(static_cast<char>('0' + value / scale % 10));
        return;
    }
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits)
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

class TDateTimeWriter {
public:
    TDateTimeWriter(TDateTime value, const TFormatSettings& settings) : FSettings(settings)
    {
        const qmprint::detail::TTimeStamp stamp = qmprint::detail::DateTimeToTimeStamp(value);
        const qmprint::detail::TCivilDate date = qmprint::detail::CivilFromDays(stamp.Days);
        FYear = date.Year;
        FMonth = date.Month;
        FDay = date.Day;
        FDayOfWeek = static_cast<int>(((stamp.Days + 6) % 7 + 7) % 7);  // 0 Sunday
        FMilliseconds = stamp.Milliseconds;
    }

    void Write(std::string& out, std::string_view format, int depth = 0)
    {
        // The settings' own formats are written through here too; a format that names
        // itself must not recurse for ever.
        if (depth > 2)
            return;
        const bool twelveHour = HasDayHalf(format);
        const int hour = FMilliseconds / 3'600'000;
        const int minute = FMilliseconds / 60'000 % 60;
        const int second = FMilliseconds / 1000 % 60;
        const int millisecond = FMilliseconds % 1000;
        bool afterHour = false;
        for (std::size_t i = 0; i < format.size();) {
            const char c = format[i];
            const char lower = Lower(c);
            if (c == '\'' || c == '"') {
                const std::size_t close = format.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? format.size() : close;
                out.append(format.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            if (c == '/') {
                out += FSettings.DateSeparator;
                ++i;
                continue;
            }
            if (c == ':') {
                out += FSettings.TimeSeparator;
                ++i;
                continue;
            }
            if (lower == 'a') {
                const bool morning = hour < 12;
                if (StartsWithNoCase(format, i, "am/pm")) {
                    out.append(format.substr(morning ? i : i + 3, 2));
                    i += 5;
                } else if (StartsWithNoCase(format, i, "a/p")) {
                    out.push_back(format[morning ? i : i + 2]);
                    i += 3;
                } else if (StartsWithNoCase(format, i, "ampm")) {
                    out += morning ? FSettings.TimeAMString : FSettings.TimePMString;
                    i += 4;
                } else {
                    out.push_back(c);
                    ++i;
                    continue;
                }
                afterHour = false;
                continue;
            }
            std::size_t run = 1;
            while (i + run < format.size() && Lower(format[i + run]) == lower)
                ++run;
            auto take = [&](std::size_t most) {
                const std::size_t n = std::min(run, most);
                i += n;
                return static_cast<int>(n);
            };
            switch (lower) {
            case 'c':
                take(run);
                Write(out, FSettings.ShortDateFormat, depth + 1);
                if (FMilliseconds != 0) {
                    out.push_back(' ');
                    Write(out, FSettings.LongTimeFormat, depth + 1);
                }
                break;
            case 'd':
                switch (take(6)) {
                case 1: AppendNumber(out, FDay, 1); break;
                case 2: AppendNumber(out, FDay, 2); break;
                case 3: out += FSettings.ShortDayNames[static_cast<std::size_t>(FDayOfWeek)]; break;
                case 4: out += FSettings.LongDayNames[static_cast<std::size_t>(FDayOfWeek)]; break;
                case 5: Write(out, FSettings.ShortDateFormat, depth + 1); break;
                default: Write(out, FSettings.LongDateFormat, depth + 1); break;
                }
                break;
            case 'm': {
                const int n = take(4);
                if (afterHour && n <= 2)
                    AppendNumber(out, minute, n);
                else if (n <= 2)
                    AppendNumber(out, FMonth, n);
                else
                    out += (n == 3 ? FSettings.ShortMonthNames
                                   : FSettings.LongMonthNames)[static_cast<std::size_t>(FMonth - 1)];
                break;
            }
            case 'y':
                if (take(run) <= 2)
                    AppendNumber(out, FYear % 100, 2);
                else
                    AppendNumber(out, FYear, 4);
                break;
            case 'h': {
                int shown = hour;
                if (twelveHour) {
                    shown = hour % 12;
                    if (shown == 0)
                        shown = 12;
                }
                AppendNumber(out, shown, take(2));
                afterHour = true;
                continue;
            }
            case 'n': AppendNumber(out, minute, take(2)); break;
            case 's': AppendNumber(out, second, take(2)); break;
            case 'z': AppendNumber(out, millisecond, take(3) == 3 ? 3 : 1); break;
            case 't': Write(out, take(2) == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, depth + 1); break;
            default:
                out.push_back(c);
                ++i;
                continue;  // literal text does not end an hour-minute pair
            }
            afterHour = false;
        }
    }

private:
    const TFormatSettings& FSettings;
    int FYear = 0;
    int FMonth = 0;
    int FDay = 0;
    int FDayOfWeek = 0;
    int FMilliseconds = 0;
};

// The order of the day (d), month (m) and year (y) fields in a date format.
std::string FieldOrder(std::string_view format)
{
    std::string order;
    qmprint::detail::FindUnquoted(format, [&](std::size_t i) {
        const char lower = Lower(format[i]);
        if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
            order.push_back(lower);
        return false;
    });
    return order.size() == 3 ? order : "mdy";
}

int CurrentYear()
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return year;
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings());
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings)
{
    std::string out;
    TDateTimeWriter(value, settings).Write(out, format);
    return out;
}

std::string DateToStr(TDateTime value)
{
    return DateToStr(value, FormatSettings());
}

namespace {

// Days, months and years as numbers only: the text is then a function of the day and the
// date separator alone (no names, no time of day).
bool NumericDateFormat(std::string_view format)
{
    char run = 0;
    int length = 0;
    for (char c : format) {
        const char l = Lower(c);
        if (l == 'd' || l == 'm' || l == 'y') {
            length = l == run ? length + 1 : 1;
            run = l;
            if (l != 'y' && length > 2)
                return false;
        } else if (c == '/' || c == '-' || c == '.' || c == ' ') {
            run = 0;
        } else {
            return false;
        }
    }
    return !format.empty();
}

// The texts of the days last written under one numeric short date format, per thread: a
// report prints the same few thousand dates over and over.
struct TDayTexts {
    static constexpr std::size_t Slots = 4096;
    bool Read = false;
    std::string Format;
    std::string Separator;
    // Whether Format is numeric, read once per format rather than once per date.
    bool Numeric = false;
    std::vector<std::pair<std::int64_t, std::string>> Days;
};

}  // namespace

std::string DateToStr(TDateTime value, const TFormatSettings& settings)
{
    std::string out;
    qmprint::detail::AssignDateToStr(out, value, settings);
    return out;
}

void qmprint::detail::AssignDateToStr(std::string& out, TDateTime value, const TFormatSettings& settings)
{
    constexpr double FirstDay = -693593;  // 1 January of the year 1
    constexpr double LastDay = 2958465;   // 31 December 9999
    if (!(value >= FirstDay && value <= LastDay) || value != std::floor(value)) {
        out = FormatDateTime(settings.ShortDateFormat, value, settings);
        return;
    }
    thread_local TDayTexts perThread;
    // Found once: each mention of a thread's own variable looks it up again in a library.
    TDayTexts& texts = perThread;
    if (!texts.Read || texts.Format != settings.ShortDateFormat || texts.Separator != settings.DateSeparator) {
        texts.Read = true;
        texts.Format = settings.ShortDateFormat;
        texts.Separator = settings.DateSeparator;
        texts.Numeric = NumericDateFormat(settings.ShortDateFormat);
        texts.Days.assign(
            texts.Numeric ? TDayTexts::Slots : 0, {std::numeric_limits<std::int64_t>::min(), std::string()});
    }
    if (!texts.Numeric) {
        out = FormatDateTime(settings.ShortDateFormat, value, settings);
        return;
    }
    const auto day = static_cast<std::int64_t>(value);
    auto& slot = texts.Days[static_cast<std::size_t>(day - static_cast<std::int64_t>(FirstDay)) % TDayTexts::Slots];
    if (slot.first != day) {
        slot.second = FormatDateTime(settings.ShortDateFormat, value, settings);
        slot.first = day;
    }
    out = slot.second;
}

std::string TimeToStr(TDateTime value)
{
    return TimeToStr(value, FormatSettings());
}

// Unlike DateTimeToStr, this writes the time at midnight too.
std::string TimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

std::string DateTimeToStr(TDateTime value)
{
    return DateTimeToStr(value, FormatSettings());
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime("c", value, settings);
}

bool TryStrToDate(std::string_view text, TDateTime& value)
{
    return TryStrToDate(text, value, FormatSettings());
}

// First splits the text into numbers, then gives them meaning. Text that can't be split this way
// returns false with value untouched.
bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& settings)
{
    struct TField {
        int Value = 0;
        int Digits = 0;
    };
    std::vector<TField> fields;
    // Tried before the built-in separators and before blanks, so one of several characters, or one
    // starting with a space, is consumed whole.
    const std::string_view separator = settings.DateSeparator;
    std::size_t i = 0;
    // Set after each number and cleared only by a separator. Blanks don't clear it, so 12 5 is
    // refused while 12 . 5 is read.
    bool needSeparator = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (needSeparator || fields.size() == 3)
                return false;
            TField field;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                // The limit of four digits also keeps the value from overflowing.
                if (++field.Digits > 4)
                    return false;
                field.Value = field.Value * 10 + (text[i] - '0');
            }
            fields.push_back(field);
            needSeparator = true;
        } else if (!separator.empty() && text.substr(i, separator.size()) == separator) {
            i += separator.size();
            needSeparator = false;
        } else if (c == '/' || c == '-' || c == '.') {
            ++i;
            needSeparator = false;
        } else if (c == ' ' || c == '\t') {
            ++i;
        } else {
            return false;
        }
    }
    if (fields.size() < 2)
        return false;
    std::string order = FieldOrder(settings.ShortDateFormat);
    // With two numbers the year is left out and the others keep their order: dmy becomes dm, so
    // 5.3 is day 5 of month 3.
    if (fields.size() == 2)
        order.erase(order.find('y'), 1);
    // -1 marks a year that wasn't given, as a typed 0 is a valid short year.
    int year = -1, month = 0, day = 0;
    int yearDigits = 4;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        switch (order[k]) {
        case 'd': day = fields[k].Value; break;
        case 'm': month = fields[k].Value; break;
        default: year = fields[k].Value; yearDigits = fields[k].Digits;
        }
    }
    const int current = CurrentYear();
    if (year < 0) {
        year = current;
    } else if (yearDigits <= 2) {
        // Within fifty years of today, either way.
        year += (current / 100) * 100;
        // The result lies from 49 years before the current year to 50 after it. In 2026, 76 stays
        // 2076 and 77 becomes 1977; in 2080, 30 first gives 2030 and then 2130. Years typed with
        // three or four digits skip this, so 0026 is the year 26.
        if (year > current + 50)
            year -= 100;
        else if (year <= current - 50)
            year += 100;
    }
    // Whether the day exists is decided only here, once the year is known: 29 February without a
    // year depends on the current year being a leap year.
    return TryEncodeDate(year, month, day, value);
}

TDateTime StrToDate(std::string_view text)
{
    return StrToDate(text, FormatSettings());
}

TDateTime StrToDate(std::string_view text, const TFormatSettings& settings)
{
    return qmprint::detail::ConvertOrRaise<TDateTime>(
        text, "date", [&](TDateTime& value) { return TryStrToDate(text, value, settings); });
}
