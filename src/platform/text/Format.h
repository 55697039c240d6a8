#pragma once

// Format("%s owes %.2f", name, amount): a small printf of the desktop convention.
// A directive is %[index:][-][width][.precision]type, where width and precision may be *
// (taken from the next argument, an integer) and index picks the argument (0 first):
//   d   integer; precision = least digits          u  integer, unsigned
//   x   integer in upper-case hexadecimal; precision = least digits
//   f   fixed, precision decimals (default 2)      n  as f with thousands separators
//   e   scientific, precision significant digits (default 15)
//   g   general, precision significant digits (default 15)
//   m   currency, precision decimals (default CurrencyDecimals)
//   s   text (or a char); precision = most characters
//   %%  a percent sign
// Width and precision count characters (code points). "-" aligns left in the width. A
// directive whose argument is missing or of another kind (%d with a double, %f with an
// int, %s with a number) raises EConvertError, as does an unknown type letter.
// Arguments: integers, char, floating point, and anything that converts to
// std::string_view (std::string, const char*). The decimal separator is the settings'.

#include "platform/core/Export.h"
#include "platform/text/FormatSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

QMPRINT_PUBLIC_BEGIN

namespace qmprint::detail {

struct TFormatArg {
    enum class TKind { None, Signed, Unsigned, Float, Text, Char };
    TKind Kind = TKind::None;
    std::int64_t Signed = 0;
    std::uint64_t Unsigned = 0;
    double Float = 0;
    std::string_view Text;
    char Char = 0;
    int Bits = 64;  // of the caller's integer type, for %x and %u of a negative value
};

template <class T>
TFormatArg MakeFormatArg(const T& value)
{
    using TValue = std::remove_cv_t<T>;
    TFormatArg arg;
    if constexpr (std::is_same_v<TValue, bool>) {
        static_assert(!std::is_same_v<TValue, bool>, "Format takes no bool; pass a text or a number");
    } else if constexpr (std::is_same_v<TValue, char>) {
        arg.Kind = TFormatArg::TKind::Char;
        arg.Char = value;
    } else if constexpr (std::is_integral_v<TValue> && std::is_signed_v<TValue>) {
        arg.Kind = TFormatArg::TKind::Signed;
        arg.Signed = static_cast<std::int64_t>(value);
        arg.Bits = static_cast<int>(sizeof(TValue) * 8);
    } else if constexpr (std::is_integral_v<TValue>) {
        arg.Kind = TFormatArg::TKind::Unsigned;
        arg.Unsigned = static_cast<std::uint64_t>(value);
        arg.Bits = static_cast<int>(sizeof(TValue) * 8);
    } else if constexpr (std::is_floating_point_v<TValue>) {
        arg.Kind = TFormatArg::TKind::Float;
        arg.Float = static_cast<double>(value);
    } else if constexpr (std::is_pointer_v<std::decay_t<const T&>> && std::is_convertible_v<const T&, const char*>) {
        arg.Kind = TFormatArg::TKind::Text;
        const char* text = value;
        arg.Text = text ? std::string_view(text) : std::string_view();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        arg.Kind = TFormatArg::TKind::Text;
        arg.Text = std::string_view(value);
    } else {
        static_assert(
            std::is_convertible_v<const T&, std::string_view>, "Format takes integers, char, floating point and texts");
    }
    return arg;
}

std::string FormatArgs(
    std::string_view format, const TFormatArg* args, std::size_t count, const TFormatSettings& settings);

}  // namespace qmprint::detail

template <class... TArgs>
std::string Format(const TFormatSettings& settings, std::string_view format, const TArgs&... args)
{
    // One more element than arguments, so that an empty pack still makes an array.
    const qmprint::detail::TFormatArg list[] = {qmprint::detail::MakeFormatArg(args)..., qmprint::detail::TFormatArg{}};
    return qmprint::detail::FormatArgs(format, list, sizeof...(TArgs), settings);
}

template <class... TArgs>
std::string Format(std::string_view format, const TArgs&... args)
{
    return Format(FormatSettings(), format, args...);
}

QMPRINT_PUBLIC_END
