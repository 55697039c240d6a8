#include "platform/text/FormatFloat.h"
#include "platform/text/FormatFloat_p.h"

#include "platform/text/DecimalDigits_p.h"
#include "platform/text/NumberText.h"
#include "platform/text/NumberText_p.h"
#include "platform/text/QuotedFormat_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

using qmprint::detail::TDecimalDigits;

namespace {

// Splits off the section `index` (0 positive, 1 negative, 2 zero); quotes protect ';'.
std::string_view Section(std::string_view format, int index)
{
    std::size_t start = 0;
    int current = 0;
    const std::size_t end = qmprint::detail::FindUnquoted(format, [&](std::size_t i) {
        if (format[i] != ';')
            return false;
        if (current == index)
            return true;
        ++current;
        start = i + 1;
        return false;
    });
    if (end != std::string_view::npos)
        return format.substr(start, end - start);
    return current == index ? format.substr(start) : std::string_view{};
}

// What a section asks for, read before any digit is written.
struct TLayout {
    int WholePlaceholders = 0;
    int MinWholeDigits = 0;
    int FractionPlaceholders = 0;
    int MinFractionDigits = 0;
    bool Grouped = false;
    bool Scientific = false;
};

bool IsExponentAt(std::string_view s, std::size_t i)
{
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

TLayout ReadLayout(std::string_view s)
{
    TLayout layout;
    bool inFraction = false;
    int firstWholeZero = -1;
    qmprint::detail::FindUnquoted(s, [&](std::size_t i) {
        const char c = s[i];
        if (c == '0' || c == '#') {
            if (inFraction) {
                ++layout.FractionPlaceholders;
                if (c == '0')
                    layout.MinFractionDigits = layout.FractionPlaceholders;
            } else {
                if (c == '0' && firstWholeZero < 0)
                    firstWholeZero = layout.WholePlaceholders;
                ++layout.WholePlaceholders;
            }
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c == ',' && !inFraction) {
            layout.Grouped = true;
        } else if (IsExponentAt(s, i)) {
            layout.Scientific = true;
            return true;  // what follows the exponent is its digits and literal text
        }
        return false;
    });
    if (firstWholeZero >= 0)
        layout.MinWholeDigits = layout.WholePlaceholders - firstWholeZero;
    return layout;
}

class TSectionWriter {
public:
    TSectionWriter(std::string_view section, const TLayout& layout, const TFormatSettings& settings)
        : FSection(section),
          FLayout(layout),
          FSettings(settings)
    {
    }

    // `d` is the magnitude, already rounded for the layout; `exponent` is the one to write
    // in scientific layouts.
    std::string Write(const TDecimalDigits& d, int exponent, bool minus)
    {
        SplitDigits(d);
        std::string out;
        if (minus)
            out.push_back('-');
        int wholeIndex = 0;
        int fractionIndex = 0;
        bool inFraction = false;
        const std::string_view s = FSection;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '\'' || c == '"') {
                const std::size_t close = s.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? s.size() : close;
                out.append(s.substr(i + 1, end - i - 1));
                i = end;
            } else if ((c == '0' || c == '#') && !inFraction) {
                WriteWholePlaceholder(out, wholeIndex++);
            } else if ((c == '0' || c == '#') && inFraction) {
                if (fractionIndex < static_cast<int>(FFraction.size()))
                    out.push_back(FFraction[static_cast<std::size_t>(fractionIndex)]);
                ++fractionIndex;
            } else if (c == '.' && !inFraction) {
                inFraction = true;
                if (FLayout.WholePlaceholders == 0)
                    WriteWholeDigits(out, 0, static_cast<int>(FWhole.size()));
                if (!FFraction.empty())
                    out += FSettings.DecimalSeparator;
            } else if (c == ',' && !inFraction) {
                // The separators go between the digits.
            } else if (IsExponentAt(s, i)) {
                out.push_back(c);
                if (exponent < 0)
                    out.push_back('-');
                else if (s[i + 1] == '+')
                    out.push_back('+');
                i += 2;
                int minDigits = 0;
                while (i < s.size() && s[i] == '0') {
                    ++minDigits;
                    ++i;
                }
                std::string digits = std::to_string(std::abs(exponent));
                if (static_cast<int>(digits.size()) < minDigits)
                    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
                out += digits;
                --i;
            } else {
                out.push_back(c);
            }
        }
        return out;
    }

private:
    void SplitDigits(const TDecimalDigits& d)
    {
        FWhole.clear();
        FFraction.clear();
        const int count = static_cast<int>(d.Digits.size());
        auto digitAt = [&](int index) {
            return index >= 0 && index < count ? d.Digits[static_cast<std::size_t>(index)] : '0';
        };
        const int wholeCount = d.IsZero() ? 0 : std::max(d.Exponent, 0);
        for (int i = 0; i < wholeCount; ++i)
            FWhole.push_back(digitAt(i));
        if (static_cast<int>(FWhole.size()) < FLayout.MinWholeDigits)
            FWhole.insert(0, static_cast<std::size_t>(FLayout.MinWholeDigits) - FWhole.size(), '0');
        for (int j = 0; j < FLayout.FractionPlaceholders; ++j)
            FFraction.push_back(d.IsZero() ? '0' : digitAt(d.Exponent + j));
        while (static_cast<int>(FFraction.size()) > FLayout.MinFractionDigits && FFraction.back() == '0')
            FFraction.pop_back();
    }

    void WriteWholeDigits(std::string& out, int from, int to)
    {
        const int count = static_cast<int>(FWhole.size());
        for (int k = from; k < to; ++k) {
            out.push_back(FWhole[static_cast<std::size_t>(k)]);
            const int fromRight = count - 1 - k;
            if (FLayout.Grouped && fromRight > 0 && fromRight % 3 == 0)
                out += FSettings.ThousandSeparator;
        }
    }

    // Placeholder i of the whole part takes digit i + offset; the first one also takes the
    // digits that have no placeholder of their own.
    void WriteWholePlaceholder(std::string& out, int i)
    {
        const int offset = static_cast<int>(FWhole.size()) - FLayout.WholePlaceholders;
        if (i == 0)
            WriteWholeDigits(out, 0, std::max(offset + 1, 0));
        else if (i + offset >= 0)
            WriteWholeDigits(out, i + offset, i + offset + 1);
    }

    std::string_view FSection;
    const TLayout& FLayout;
    const TFormatSettings& FSettings;
    std::string FWhole;
    std::string FFraction;
};

// Rounds the magnitude of `value` as the layout shows it; the exponent is set for
// scientific layouts.
TDecimalDigits RoundFor(const TLayout& layout, double value, int& exponent)
{
    TDecimalDigits d = TDecimalDigits::FromDouble(std::fabs(value));
    exponent = 0;
    if (layout.Scientific) {
        const int shownDigits = std::max(layout.WholePlaceholders + layout.FractionPlaceholders, 1);
        d.RoundToSignificant(shownDigits);
        if (!d.IsZero()) {
            // Taken after rounding, which can carry into a new digit: 9.996 with "0.00E+00"
            // becomes "1.00E+01". More whole placeholders lower the exponent: 12345 with "00.0E+0"
            // gives "12.3E+3".
            exponent = d.Exponent - layout.WholePlaceholders;
            d.Exponent = layout.WholePlaceholders;
        }
    } else {
        d.RoundToDecimals(layout.FractionPlaceholders);
    }
    return d;
}

// Whether a section is digits, separators and one point only: such a section writes the
// sign, the whole digits, then the point and the fraction, in that order, which lets its
// text be written without walking the section again for every value.
bool IsPlain(std::string_view s)
{
    bool point = false;
    for (const char c : s) {
        if (c == '.' && !point)
            point = true;
        else if (!(c == '0' || c == '#' || (c == ',' && !point)))
            return false;
    }
    return true;
}

struct TSection {
    std::size_t Start = 0;
    std::size_t Length = 0;
    TLayout Layout;
    bool Plain = false;
    bool Point = false;
};

// A format text as FormatFloat reads it: its three sections (an empty negative or zero
// section stands for the positive one), each with its layout.
struct TReadFormat {
    std::string Text;
    TSection Sections[3];
    // Whether negative values have a section of their own, which writes no minus.
    bool NegativeOwn = false;

    void Read(std::string_view format)
    {
        Text.assign(format);
        const std::string_view text = Text;
        const std::string_view positive = Section(text, 0);
        for (int index = 0; index < 3; ++index) {
            std::string_view s = index == 0 ? positive : Section(text, index);
            if (s.empty())
                s = positive;
            TSection& section = Sections[index];
            section.Layout = ReadLayout(s);
            section.Start = static_cast<std::size_t>(s.data() - text.data());
            section.Length = s.size();
            section.Plain = IsPlain(s);
            section.Point = s.find('.') != std::string_view::npos;
        }
        NegativeOwn = !Section(text, 1).empty();
    }
    std::string_view View(const TSection& section) const
    {
        return std::string_view(Text).substr(section.Start, section.Length);
    }
};

// Decimal digits as TDecimalDigits holds them (0.Digits times ten to Exponent), in a
// buffer of the caller's; trailing zeros may stay.
struct TDigitsView {
    const char* Digits = nullptr;
    int Count = 0;
    int Exponent = 0;

    bool IsZero() const { return Count == 0; }
};

void WritePlain(
    const TSection& section, const TDigitsView& d, bool minus, const TFormatSettings& settings, std::string& out)
{
    const TLayout& layout = section.Layout;
    const int count = d.Count;
    auto digitAt = [&](int index) { return index >= 0 && index < count ? d.Digits[index] : '0'; };
    const bool writesWhole = layout.WholePlaceholders > 0 || section.Point;
    const int digits = d.IsZero() ? 0 : std::max(d.Exponent, 0);
    const int padding = writesWhole ? std::max(layout.MinWholeDigits - digits, 0) : 0;
    const int whole = writesWhole ? padding + digits : 0;
    const int groups = layout.Grouped && whole > 1 ? (whole - 1) / 3 : 0;
    int shown = layout.FractionPlaceholders;
    if (!d.IsZero())
        while (shown > layout.MinFractionDigits && digitAt(d.Exponent + shown - 1) == '0')
            --shown;
    else
        shown = layout.MinFractionDigits;
    const std::string& thousands = settings.ThousandSeparator;
    const std::string& point = settings.DecimalSeparator;
    // The length is known before a digit is written: one allocation at most, and no
    // growth checks per character.
    out.resize((minus ? 1 : 0) + static_cast<std::size_t>(whole) + static_cast<std::size_t>(groups) * thousands.size()
        + (shown > 0 ? point.size() + static_cast<std::size_t>(shown) : 0));
    char* p = out.data();
    if (minus)
        *p++ = '-';
    for (int k = 0; k < whole; ++k) {
        *p++ = k < padding ? '0' : digitAt(k - padding);
        const int fromRight = whole - 1 - k;
        if (groups > 0 && fromRight > 0 && fromRight % 3 == 0)
            p = std::copy(thousands.begin(), thousands.end(), p);
    }
    if (shown == 0)
        return;
    p = std::copy(point.begin(), point.end(), p);
    for (int j = 0; j < shown; ++j)
        *p++ = d.IsZero() ? '0' : digitAt(d.Exponent + j);
}

// The digits of `magnitude` rounded to `decimals` places as RoundFor finds them, for the
// values TDecimalDigits reads exactly without a digit search (whole values up to 2^53,
// whole numbers of up to four places): the rounding half away from zero is then one of
// whole numbers. False for any other value, and for one that rounds to zero, whose text
// the zero section gives.
bool RoundFewPlaces(double magnitude, int decimals, char (&buffer)[24], TDigitsView& digits)
{
    constexpr std::uint64_t Powers[] = {1, 10, 100, 1000, 10000};
    std::uint64_t scaled = 0;
    int places = 0;
    if (magnitude <= 9007199254740992.0 && magnitude == std::trunc(magnitude))
        scaled = static_cast<std::uint64_t>(magnitude);
    else if (!TDecimalDigits::FewPlaces(magnitude, scaled, places))
        return false;
    if (places > decimals) {
        const std::uint64_t step = Powers[places - decimals];
        scaled = (scaled + step / 2) / step;
        places = decimals;
    }
    if (scaled == 0)
        return false;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, scaled).ptr;
    digits.Digits = buffer;
    digits.Count = static_cast<int>(end - buffer);
    digits.Exponent = digits.Count - places;
    return true;
}

// The formats last used on this thread, read: a report formats every cell of a column with
// one format, and reading it anew for each value cost more than writing the digits.
class TReadFormats {
public:
    const TReadFormat& Find(std::string_view format)
    {
        for (std::size_t i = 0; i < FUsed; ++i)
            if (FFormats[i].Text == format)
                return FFormats[i];
        TReadFormat& slot = FFormats[FNext];
        FNext = (FNext + 1) % Slots;
        FUsed = std::max(FUsed, FNext == 0 ? Slots : FNext);
        slot.Read(format);
        return slot;
    }

private:
    static constexpr std::size_t Slots = 8;
    TReadFormat FFormats[Slots];
    std::size_t FNext = 0;
    std::size_t FUsed = 0;
};

}  // namespace

std::string FormatFloat(std::string_view format, double value)
{
    return FormatFloat(format, value, FormatSettings());
}

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& settings)
{
    if (format.empty())
        return FloatToStr(value, settings);
    if (!std::isfinite(value))
        return qmprint::detail::NonFiniteText(value);

    thread_local TReadFormats formats;
    const TReadFormat& read = formats.Find(format);
    const TSection* section = &read.Sections[0];
    bool minus = false;
    if (value < 0) {
        if (read.NegativeOwn)
            section = &read.Sections[1];
        else
            minus = true;
    }
    std::string out;
    if (section->Plain) {
        char buffer[24];
        if (TDigitsView digits;
            RoundFewPlaces(std::fabs(value), section->Layout.FractionPlaceholders, buffer, digits)) {
            WritePlain(*section, digits, minus, settings, out);
            return out;
        }
    }
    int exponent = 0;
    TDecimalDigits d = RoundFor(section->Layout, value, exponent);
    if (d.IsZero()) {
        // Zero as shown: the zero section when there is one, else the positive one.
        section = &read.Sections[2];
        minus = false;
        d = RoundFor(section->Layout, 0.0, exponent);
    }
    if (section->Plain)
        WritePlain(*section, {d.Digits.data(), static_cast<int>(d.Digits.size()), d.Exponent}, minus, settings, out);
    else
        out = TSectionWriter(read.View(*section), section->Layout, settings).Write(d, exponent, minus);
    return out;
}

namespace qmprint::detail {

std::string FormatFloatBySectionWalk(std::string_view format, double value, const TFormatSettings& settings)
{
    if (format.empty())
        return FloatToStr(value, settings);
    if (std::string text = NonFiniteText(value); !text.empty())
        return text;

    std::string_view section = Section(format, 0);
    bool minus = false;
    if (value < 0) {
        const std::string_view negative = Section(format, 1);
        if (negative.empty())
            minus = true;
        else
            section = negative;
    }
    TLayout layout = ReadLayout(section);
    int exponent = 0;
    TDecimalDigits d = RoundFor(layout, value, exponent);
    if (d.IsZero()) {
        const std::string_view zero = Section(format, 2);
        section = zero.empty() ? Section(format, 0) : zero;
        minus = false;
        layout = ReadLayout(section);
        d = RoundFor(layout, 0.0, exponent);
    }
    return TSectionWriter(section, layout, settings).Write(d, exponent, minus);
}

}  // namespace qmprint::detail
