#pragma once

// The geometry of a page, in one place: the character grid of the page picture, its
// picture units, the characters per line, the lines per page, the rounding every renderer
// uses, and the measurements of a printer's page.

#include "engine/QmPrintTypes.h"
#include "platform/core/Export.h"

#include <cstdint>

QMPRINT_PUBLIC_BEGIN

// The page picture's grid: 640 units across whatever the column count, 12 units a line.
inline constexpr double PageGridWidth = 640.0;
inline constexpr double PageLineHeight = 12.0;
// Page pictures are sized at 80 units per inch of paper.
inline constexpr double PictureUnitsPerInch = 80.0;

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);

// Characters per line of the page picture for a printer's base attributes: 42 double wide,
// 136 compressed, 81 otherwise.
int CharactersPerLine(TFastFont baseFont);

// Whole lines of 1/6 inch on a sheet `heightInches` high.
int SixthsOfInch(double heightInches);

// Lines of paper the page-length command announces for a paper size (84 for continuous
// paper whose length is not given).
std::uint8_t FastPageLengthLines(TPageSize pageSize, std::uint8_t pageLength);

// The page height a printer's line count comes from. In Fast mode a paper of the job's own
// (a PageSize other than pzDefault) gives its lines, as the printer itself counts them,
// with half a line more so that truncating to whole lines is exact; otherwise the system
// printer's measured page.
double LinesHeightInches(TPrinterMode mode, TPageSize pageSize, std::uint8_t pageLength, double pageHeightInches);

// Usable lines per page: four fewer than the paper holds, as above; 0 when neither a paper
// of its own nor a measured page gives a height.
std::uint8_t LinesPerPageFor(TPrinterMode mode, TPageSize pageSize, std::uint8_t pageLength, double pageHeightInches);

// What a printer reports of its current page.
struct TPageMeasures {
    int Orientation = 0;  // 0 portrait, 1 landscape
    int PhysicalWidth = 0;
    int PhysicalHeight = 0;
    int DpiX = 0;
    int DpiY = 0;
    // 0 when the driver reports no resolution, rather than infinite.
    double WidthInches() const { return DpiX > 0 ? double(PhysicalWidth) / DpiX : 0.0; }
    double HeightInches() const { return DpiY > 0 ? double(PhysicalHeight) / DpiY : 0.0; }
};

QMPRINT_PUBLIC_END
