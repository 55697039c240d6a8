#pragma once

// How a columnar report turns a record into the texts of its cells and its totals, on the
// page, in the grid and in the sheet alike.

#include "columnar/TQmColumnarReportRecords.h"

#include "engine/QmPrint.h"

#include <string>

class TField;

namespace qmprint::detail {

// Characters of the page: 136 with Compress, else 40 with DobleWide, else 80.
int ColumnarPageWidth(TFastFont font);

// The text of a column for the current record before alignment: the field's display text
// (empty without a field, and for a null value), then what OnGetText makes of it; where the
// text is still the field's own, it is replaced by the text of its data type (NumberFormat,
// dates, whole and fractional numbers, money), noting HasDecimals. Returns whether the text
// is the field's own (a sheet then writes the value rather than the text).
bool ColumnarCellText(
    TQmColumnarReportColumn& column, const TField* field, const TQmGetColumnTextEvent& onGetText, std::string& text);

// The printed cell: the text aligned within Width, the column's total increased (by the
// field's value, or without a field by the number the text shows), and the text cut to Width.
void ColumnarPrintedCell(TQmColumnarReportColumn& column, const TField* field, std::string& text);

// The text of a summed column's Total by the type of its field (looked up at the end of the
// data), before alignment; notes HasDecimals when it shows decimals.
std::string ColumnarTotalText(TQmColumnarReportColumn& column, const TField* field);

// A total as the total line prints it: centred or padded to Width, never cut.
void AlignColumnarTotal(const TQmColumnarReportColumn& column, std::string& text);

}  // namespace qmprint::detail

namespace detail = qmprint::detail;
