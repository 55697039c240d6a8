#pragma once

#include "platform/text/DateTime.h"

#include <cstdint>

namespace qmprint::detail {

// A moment split into whole days since 1899-12-30 and milliseconds into the day, with the
// millisecond rounding already carried into the day. Raises EConvertError outside years
// 1..9999.
struct TTimeStamp {
    std::int64_t Days = 0;
    int Milliseconds = 0;
};
TTimeStamp DateTimeToTimeStamp(TDateTime value);

struct TCivilDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};
TCivilDate CivilFromDays(std::int64_t days);

}  // namespace qmprint::detail
