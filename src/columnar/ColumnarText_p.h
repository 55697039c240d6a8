#pragma once

// How a columnar report turns a field into the text of a cell, and a total into the text
// of the total line: one rule for the pages, the grid and the sheet.

#include "columnar/TQmColumnarReportRecords.h"

#include "engine/QmPrint.h"

#include <string>

class TField;

namespace qmprint::detail {

// Characters of the page: 136 with Compress, else 40 with DobleWide, else 80.
int ColumnarPageWidth(TFastFont font);

// The text of a cell whose text is still the field's display text, by the field's data
// type: NumberFormat for a number, the short date for a date, a float as a whole number or
// with two decimals (always with them for money), an integer as a whole number; the display
// text otherwise. A null value keeps its empty text. Returns whether the text shows a
// fractional or money value of a float field (the sheet then formats the column with
// decimals).
bool ColumnarFieldText(const TQmColumnarReportColumn& column, const TField& field, std::string& text);
// ColumnarFieldText of a field whose value is not null.
bool ColumnarValueText(const TQmColumnarReportColumn& column, const TField& field, std::string& text);

// Whether ColumnarFieldText gives the field's cells a text of their own, so that its display
// text need not be made first.
bool ColumnarTypedField(const TQmColumnarReportColumn& column, const TField& field);

// The text of a summed column's total by the type of its field (none: two decimals). With
// `aligned`, centred or padded to Width as the total line prints it; never cut.
void ColumnarTotalText(
    const TQmColumnarReportColumn& column, const TField* field, double total, bool aligned, std::string& out);

// The alignment of the page engine's cell rule for a column's Align code (0 left, 1 right,
// 2 centre).
TQmAlign ColumnarAlignment(std::uint8_t align);

}  // namespace qmprint::detail
