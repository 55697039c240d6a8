#include "engine/PageGeometry.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

// Lines per sheet, in the order of TPageSize.
// clang-format off
constexpr std::array<std::uint8_t, 40> PageLengthTable = {
    84, 84, 66, 84, 70, 66, 102, 66, 51, 63, 99, 70, 50, 84, 61, 78, 61, 84, 102, 66,
    53, 57, 62, 66, 69, 52, 54, 108, 77, 38, 54, 83, 59, 30, 54, 45, 39, 66, 72, 78,
};
// clang-format on

}  // namespace

int RoundHalfEven(double value)
{
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<int>(whole);
}

int CharactersPerLine(TFastFont baseFont)
{
    return baseFont.Contains(TFontType::DobleWide) ? 42 : baseFont.Contains(TFontType::Compress) ? 136 : 81;
}

int SixthsOfInch(double heightInches)
{
    return static_cast<int>(std::trunc(heightInches * 6.0));
}

std::uint8_t FastPageLengthLines(TPageSize pageSize, std::uint8_t pageLength)
{
    if (pageSize == pzContinuous && pageLength != 0)
        return pageLength;
    const auto index = static_cast<std::size_t>(pageSize);
    return index < PageLengthTable.size() ? PageLengthTable[index] : 84;
}

double LinesHeightInches(TPrinterMode mode, TPageSize pageSize, std::uint8_t pageLength, double pageHeightInches)
{
    if (mode == pmFast && pageSize != pzDefault)
        return (FastPageLengthLines(pageSize, pageLength) + 0.5) / 6.0;
    return pageHeightInches;
}

std::uint8_t LinesPerPageFor(TPrinterMode mode, TPageSize pageSize, std::uint8_t pageLength, double pageHeightInches)
{
    // The paper a Fast job announces is the paper its pages fill, whatever sheet the system
    // printer holds: counted from that one, a full Letter page on an A4 printer would run
    // past its form and the form feed would eject an empty sheet.
    if (mode == pmFast && pageSize != pzDefault)
        return static_cast<std::uint8_t>(FastPageLengthLines(pageSize, pageLength) - 4);
    if (pageHeightInches > 0)
        return static_cast<std::uint8_t>(SixthsOfInch(pageHeightInches) - 4);
    return 0;  // no system printer measured
}
