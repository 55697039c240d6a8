#pragma once

// The paper text of the preview's printer panel and the page measurements it derives from
// the printer's device: inches of paper and the usable line count.

#include "platform/text/FormatSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qmprint::detail {

// The name of the sheet (either orientation): "Legal (8,5\" x 14\")", "A4 (8,27\" x 11,68\")"
// ..., or "Otro (5,83\" x 8,27\")" with the separator of `settings` for any other size.
std::string PaperSizeText(double widthInches, double heightInches, const TFormatSettings& settings);
std::string PaperSizeText(double widthInches, double heightInches);

// Lines of 1/6 inch a sheet this high holds for documents, less four, less whole lines of
// 12 units taken by the margins; a byte, as the printer keeps it.
std::uint8_t LinesPerPageFor(double heightInches, int marginTop, int marginBottom);

// The new line count when the sheet's height no longer matches `current`; nothing when it
// does. The test compares against the count without margins, so with margins set every
// confirmed change lays the document out again.
std::optional<std::uint8_t> PageLengthChange(
    double heightInches, std::uint8_t current, int marginTop, int marginBottom);

}  // namespace qmprint::detail
