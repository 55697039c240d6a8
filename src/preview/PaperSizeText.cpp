/*
 * Turns a sheet's size in inches into a display name and its height into a line count.
 * PageLengthChange compares the height with the current count first and calls LinesPerPageFor only
 * when they differ.
 */
#include "preview/PaperSizeText_p.h"

#include "preview/PreviewZoom_p.h"

#include "platform/text/FormatFloat.h"

#include <cmath>
#include <utility>

namespace qmprint::detail {

std::string PaperSizeText(double w, double h, const TFormatSettings& settings)
{
    // With the short side first, 11 x 8.5 is found as Letter too.
    if (w > h)
        std::swap(w, h);
    // Hundredths absorb small measuring differences: 8.268 x 11.693 becomes 827 and 1169, which is
    // A4.
    const int w100 = RoundHalfEven(w * 100);
    const int h100 = RoundHalfEven(h * 100);
    if (w == 8.5 && h == 14)
        return "Legal (8,5\" x 14\")";
    if (w == 8.5 && h == 11)
        return "Letter (8,5\" x 11\")";
    if (w == 7.25 && h == 10.5)
        return "Executive (7,25\" x 10,5\")";
    if (w100 == 433 && h100 == 866)
        return "Europe envelope (4,33\" x 8,66\")";
    if (w100 == 827 && h100 >= 1167 && h100 <= 1169)
        return "A4 (8,27\" x 11,68\")";
    if (w100 == 413 && RoundHalfEven(h * 10) == 95)
        return "American envelope (4,13\" x 9,5\")";
    return "Otro (" + FormatFloat(".00", w, settings) + "\" x " + FormatFloat(".00", h, settings) + "\")";
}

std::string PaperSizeText(double widthInches, double heightInches)
{
    return PaperSizeText(widthInches, heightInches, FormatSettings());
}

std::uint8_t LinesPerPageFor(double heightInches, int marginTop, int marginBottom)
{
    // Each margin is divided on its own, dropping its remainder: margins of 30 and 12 take 2 + 1
    // lines.
    return static_cast<std::uint8_t>(SixthsOfInch(heightInches) - 4 - marginTop / 12 - marginBottom / 12);
}

std::optional<std::uint8_t> PageLengthChange(double heightInches, std::uint8_t current, int marginTop, int marginBottom)
{
    if (SixthsOfInch(heightInches) - 4 == current)
        return std::nullopt;
    return LinesPerPageFor(heightInches, marginTop, marginBottom);
}

}  // namespace qmprint::detail
