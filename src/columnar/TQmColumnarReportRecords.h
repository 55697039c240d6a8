#pragma once

// The column and group definitions of a TQmColumnarReport: plain records, not components,
// kept by value in two ordered lists of the report and stored with the host's form as the
// binary properties "Columns" and "Groups". Each record has the fields the form keeps and
// the fields every run overwrites (a run leaves them with their last values).

#include "platform/core/Export.h"
#include "platform/graphics/TColor.h"

#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

QMPRINT_PUBLIC_BEGIN

// One column. Strings are kept to at most 40 characters when they are stored.
struct TQmColumnarReportColumn {
    // Within Width: 0 left, 1 right, 2 centre (the numbering of a field's Alignment).
    std::uint8_t Align = 0;
    // Printed in the page header; also the ColumnTitle that OnGetText receives.
    std::string Title;
    // Characters of the column.
    std::uint8_t Width = 0;
    // Accumulate a total of the column and print it at the end.
    bool Sum = false;
    // Running total of a run; 0 at the start of every run. Not stored.
    double Total = 0;
    // The dataset field shown; empty, or a name the dataset lacks, gives an empty cell
    // unless OnGetText supplies a text.
    std::string FieldName;
    // First print column, computed by every page generation. Not stored.
    std::uint8_t Position = 0;
    // FormatFloat pattern of a numeric field's cells and total.
    std::string NumberFormat;
    // A fractional or money value was output; the sheet then formats the column with
    // decimals. Not stored.
    bool HasDecimals = false;
    // Kept and edited; every output shows every column.
    bool ShowOnGrid = false;

    friend bool operator==(const TQmColumnarReportColumn&, const TQmColumnarReportColumn&) = default;
};

// One grouping level; only the grid uses groups.
struct TQmColumnarReportGroup {
    // Kept and edited; the editor lists groups by it.
    std::string Name;
    // Text of the group's header row in the grid.
    std::string Title;
    // Key field: a change of its value ends the group.
    std::string FieldName;
    // Give the group a totals row when it ends.
    bool Sum = false;
    // Sums of the open group, one per column. Not stored.
    std::vector<double> Sums;
    // Kept and edited; group totals always show two decimals.
    std::string NumberFormat;
    // Kept and edited; nothing breaks pages by group.
    bool JumpPage = false;
    // Key of the current record and of the open group; LastKey starts unassigned (an
    // invalid QVariant). Not stored.
    QVariant NewKey;
    QVariant LastKey;
    // Colour of the group's totals row in the grid.
    TColor Color = 0;

    friend bool operator==(const TQmColumnarReportGroup&, const TQmColumnarReportGroup&) = default;
};

// The ordered lists a report keeps its records in.
using TQmColumnarReportColumns = std::vector<TQmColumnarReportColumn>;
using TQmColumnarReportGroups = std::vector<TQmColumnarReportGroup>;

QMPRINT_PUBLIC_END
