#include "platform/text/Format.h"

#include "platform/core/Exceptions.h"
#include "platform/text/NumberText.h"
#include "platform/text/NumberText_p.h"
#include "platform/text/Utf8.h"

#include <charconv>

namespace qmprint::detail {

namespace {

using TKind = TFormatArg::TKind;

[[noreturn]] void InvalidFormat(std::string_view format)
{
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(std::string_view format)
{
    throw EConvertError("No argument for format '" + std::string(format) + "'");
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bit pattern of an integer argument in the width of the caller's own type, for output without
// a sign.
std::uint64_t AsUnsigned(const TFormatArg& arg)
{
    if (arg.Kind == TKind::Unsigned)
        return arg.Unsigned;
    // A negative value shows as the caller's type holds it: -1 as an int is FFFFFFFF.
    const auto bits = static_cast<std::uint64_t>(arg.Signed);
    // Shifting a 64-bit one by 64 is undefined, so full-width values skip the mask. For a 16-bit
    // -2 the mask is 65535 and the result 65534.
    return arg.Bits >= 64 ? bits : bits & ((std::uint64_t{1} << arg.Bits) - 1);
}

// Only %d with a signed argument can show a minus; an unsigned argument under %d takes the same
// path as %u.
std::string IntegerText(const TFormatArg& arg, char type, int precision)
{
    std::string digits;
    bool negative = false;
    // Room enough for the 20 decimal digits of the largest 64-bit value, so the conversions below
    // can't run out of space.
    char buffer[32];
    if (type == 'd' && arg.Kind == TKind::Signed) {
        negative = arg.Signed < 0;
        // Negated in unsigned arithmetic, because the lowest 64-bit value has no positive signed
        // counterpart: -5 gives 5, and the lowest gives 9223372036854775808.
        const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(arg.Signed) + 1
                                                 : static_cast<std::uint64_t>(arg.Signed);
        digits.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr);
    } else {
        const int base = type == 'x' ? 16 : 10;
        digits.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, AsUnsigned(arg), base).ptr);
        if (type == 'x')
            for (char& c : digits)
                if (c >= 'a' && c <= 'f')
                    c = static_cast<char>(c - 'a' + 'A');
    }
    // The zeros go in before the sign, so precision counts digits alone: -5 with precision 3 gives
    // -005.
    if (precision > 0 && static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

}  // namespace

std::string FormatArgs(
    std::string_view format, const TFormatArg* args, std::size_t count, const TFormatSettings& settings)
{
    std::string out;
    out.reserve(format.size() + 16 * count);
    std::size_t next = 0;
    // The one place where arguments are consumed. An index beyond the last argument is caught here
    // too, as setting the cursor checks nothing.
    auto takeArgument = [&]() -> const TFormatArg& {
        if (next >= count)
            MissingArgument(format);
        return args[next++];
    };
    // A number in the directive, or * for one taken from the arguments; -1 when absent.
    auto readNumber = [&](std::size_t& i) {
        if (i < format.size() && format[i] == '*') {
            ++i;
            const TFormatArg& arg = takeArgument();
            // Clamped before the cast so that a 64-bit value fits an int. A negative width from a
            // star becomes 0, which means no padding rather than left alignment.
            if (arg.Kind == TKind::Signed)
                return static_cast<int>(arg.Signed < 0 ? 0 : arg.Signed > 100000 ? 100000 : arg.Signed);
            if (arg.Kind == TKind::Unsigned)
                return static_cast<int>(arg.Unsigned > 100000 ? 100000 : arg.Unsigned);
            InvalidFormat(format);
        }
        if (i >= format.size() || !IsDigit(format[i]))
            return -1;
        int value = 0;
        // Surplus digits are skipped without being added, so the value stays within 999999 and
        // can't overflow: 1234567 reads as 123456.
        for (; i < format.size() && IsDigit(format[i]); ++i)
            if (value < 100000)
                value = value * 10 + (format[i] - '0');
        return value;
    };

    for (std::size_t i = 0; i < format.size();) {
        const std::size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        i = percent + 1;
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // An index is a number followed by a colon; without the colon it was the width.
        std::size_t afterNumber = i;
        // Looks ahead without moving i, since the same digits are read again as the width if no
        // colon follows: %2:5d has index 2 and width 5, %5d only a width.
        while (afterNumber < format.size() && IsDigit(format[afterNumber]))
            ++afterNumber;
        if (afterNumber > i && afterNumber < format.size() && format[afterNumber] == ':') {
            std::size_t at = i;
            // The cursor stays where the index puts it, so later directives go on from there: %1:s
            // %s takes arguments 1 and 2.
            next = static_cast<std::size_t>(readNumber(at));
            i = afterNumber + 1;
        }
        bool left = false;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        // Stars are served before the value, so %*.*f takes width, precision and number in that
        // order.
        const int width = readNumber(i);
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = readNumber(i);
            // A point with no number after it means precision 0, not the default of the type.
            if (precision < 0)
                precision = 0;
        }
        if (i >= format.size())
            InvalidFormat(format);
        // Type letters work in either case; %X and %x both give upper-case digits.
        const char type = static_cast<char>(format[i] >= 'A' && format[i] <= 'Z' ? format[i] - 'A' + 'a' : format[i]);
        ++i;

        const TFormatArg& arg = takeArgument();
        const bool integer = arg.Kind == TKind::Signed || arg.Kind == TKind::Unsigned;
        std::string text;
        switch (type) {
        case 'd':
        case 'u':
        case 'x':
            if (!integer)
                InvalidFormat(format);
            text = IntegerText(arg, type, precision);
            break;
        case 'f':
        case 'n':
        case 'e':
        case 'g':
        case 'm':
            if (arg.Kind != TKind::Float)
                InvalidFormat(format);
            if (type == 'f')
                text = FixedText(arg.Float, precision < 0 ? 2 : precision, false, settings);
            else if (type == 'n')
                text = FixedText(arg.Float, precision < 0 ? 2 : precision, true, settings);
            else if (type == 'e')
                text = FloatToStrF(arg.Float, ffExponent, precision < 0 ? 15 : precision, 3, settings);
            else if (type == 'g')
                text = FloatToStrF(arg.Float, ffGeneral, precision < 0 ? 15 : precision, 3, settings);
            else
                text = FloatToStrF(
                    arg.Float, ffCurrency, 15, precision < 0 ? settings.CurrencyDecimals : precision, settings);
            break;
        case 's':
            if (arg.Kind == TKind::Text)
                text = arg.Text;
            else if (arg.Kind == TKind::Char)
                text = std::string(1, arg.Char);
            else
                InvalidFormat(format);
            if (precision >= 0)
                TruncateChars(text, static_cast<std::size_t>(precision));
            break;
        default: InvalidFormat(format);
        }
        // An absent width (-1) and a width of 0 both leave the text as it is.
        if (width > 0)
            text = left ? PadRight(text, static_cast<std::size_t>(width))
                        : PadLeft(text, static_cast<std::size_t>(width));
        out += text;
    }
    return out;
}

}  // namespace qmprint::detail
