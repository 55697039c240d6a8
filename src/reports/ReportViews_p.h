#pragma once

// A report's columns and groups as the walk and its outputs read them, whatever a report
// kind keeps them as.

#include "reports/TQmBaseReport.h"

#include <cstdint>
#include <string>

class TField;

namespace qmprint::detail {

// What a view's texts point at when the kind has none.
inline const std::string NoText;

// What the walk and its sinks read of a column, whatever a report kind keeps its columns
// as. The texts belong to the report kind's column and live as long as the run.
struct TReportColumnView {
    const std::string* Title = &NoText;
    std::uint8_t Width = 10;
    TQmAlign Alignment = alLeft;
    bool Sum = false;
    // FormatFloat pattern of totals and fractional grid values; empty: the field's.
    const std::string* Format = &NoText;
    // Bound once the dataset is open; null for a column without a field.
    const TField* Field = nullptr;
    // The host's replacement of a cell's text; may be null.
    const TQmGetTextEvent* OnGetText = nullptr;
};

// What the walk and its sinks read of a group.
struct TReportGroupView {
    const std::string* Title = &NoText;
    const std::string* TotalFormat = &NoText;
    const TField* Key = nullptr;
    bool Totals = false;
    bool BreakPage = false;
    // Raised when the group has no key field.
    const std::string* Name = &NoText;
};

}  // namespace qmprint::detail
