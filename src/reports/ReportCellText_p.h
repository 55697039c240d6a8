#pragma once

// The texts of a report's cells and totals, as every output of every report kind reads
// them: the record's text of a column, its alignment and cut to the column's width, a
// column total, and a grid cell typed by its field.

#include "reports/ReportViews_p.h"

#include "platform/text/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

class TField;

namespace qmprint::detail {

// Pads `text` in place for its alignment within `width` characters: alRight on the left
// to the width, alCenter by half the room in front; never cuts.
void PadForAlignment(std::string& text, TQmAlign alignment, std::uint8_t width);
inline void AlignText(std::string& text, TQmAlign alignment, std::uint8_t width)
{
    // Most columns are left aligned, and a left aligned text stays as it is.
    if (alignment != alLeft)
        PadForAlignment(text, alignment, width);
}

// The text of a record's cell before OnGetText: the display text of the column's field, or
// (memoAsText) a memo's whole text on one line.
void RecordText(const TReportColumnView& column, bool memoAsText, std::string& out);

// A column total as total lines print it: the column's Formato, else its numeric field's
// DisplayFormat, else ",0.00", then aligned; never cut.
void ColumnTotalText(const TReportColumnView& column, double total, std::string& out);

// A grid cell of a record shown as a value: FormatFloat(Pattern, Value), or for a date
// DateToStr(Value). Decimals: it shows a fractional value.
struct TGridValue {
    double Value = 0;
    std::string_view Pattern;
    bool Date = false;
    bool Decimals = false;
};

// What a grid cell of a record shows for a column's field, by the field's type, as a value;
// false for a field of a type the grid shows by its display text. The pattern lives in the
// column, the field or the code.
bool GridFieldValue(const TReportColumnView& column, const TField& field, TGridValue& out);

// What a grid cell of a record shows for a column's field, by the field's type. Returns
// whether it showed a fractional value.
bool GridFieldText(const TReportColumnView& column, const TField& field, std::string& out);

}  // namespace qmprint::detail
