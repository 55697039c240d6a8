#pragma once

// FormatFloat as it reads its format anew for every value and walks the section for every
// character: the reference its short ways (the formats kept read, the plain sections
// written without a walk) are checked against.

#include "platform/text/FormatSettings.h"

#include <string>
#include <string_view>

namespace qmprint::detail {

// What FormatFloat(format, value, settings) gives, by the section walk alone.
std::string FormatFloatBySectionWalk(std::string_view format, double value, const TFormatSettings& settings);

}  // namespace qmprint::detail
