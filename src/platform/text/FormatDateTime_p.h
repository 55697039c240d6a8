#pragma once

#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

#include <string>

namespace qmprint::detail {

// DateToStr into `out`, whose buffer it reuses: a report's dates go through here for every
// record.
void AssignDateToStr(std::string& out, TDateTime value, const TFormatSettings& settings);

}  // namespace qmprint::detail
