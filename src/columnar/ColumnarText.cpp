/*
 * Turns field values and totals into text. The column's NumberFormat decides first and the field's
 * type after it, both for cells and for totals. ColumnarTypedField answers in advance whether
 * ColumnarValueText will write a text, so the two must agree on the types they cover.
 */
#include "columnar/ColumnarText_p.h"

#include "platform/data/TField.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Utf8.h"

#include <cmath>

namespace qmprint::detail {

int ColumnarPageWidth(TFastFont font)
{
    if (font.Contains(TFontType::Compress))
        return 136;
    if (font.Contains(TFontType::DobleWide))
        return 40;
    return 80;
}

TQmAlign ColumnarAlignment(std::uint8_t align)
{
    return align == 1 ? alRight : align == 2 ? alCenter : alLeft;
}

bool ColumnarFieldText(const TQmColumnarReportColumn& column, const TField& field, std::string& text)
{
    // A null shows as nothing, not as the 0 or the day zero its type would make of it.
    if (field.IsNull())
        return false;
    return ColumnarValueText(column, field, text);
}

bool ColumnarValueText(const TQmColumnarReportColumn& column, const TField& field, std::string& text)
{
    const TFieldType type = field.DataType();
    // A column with a format reports no decimals, whatever the format itself shows.
    if (!column.NumberFormat.empty() && field.IsNumeric()) {
        text = FormatFloat(column.NumberFormat, field.AsFloat());
        return false;
    }
    switch (type) {
    case ftDate: text = DateToStr(field.AsDateTime()); return false;
    case ftFloat: {
        const double value = field.AsFloat();
        const std::int64_t whole = field.AsInteger();
        // A float of 3.0 equals its whole part and shows as "3"; 2.5 does not and shows as "2.50",
        // with true returned.
        if (!field.Currency() && static_cast<double>(whole) == value) {
            text = FormatFloat("0", static_cast<double>(whole));
            return false;
        }
        text = FormatFloat("0.00", value);
        return true;
    }
    case ftCurrency: text = FormatFloat("0.00", field.AsFloat()); return false;
    case ftInteger: text = FormatFloat("0", static_cast<double>(field.AsInteger())); return false;
    // Leaves `text` as the caller passed it, which is how the display text survives for other
    // types.
    default: return false;
    }
}

bool ColumnarTypedField(const TQmColumnarReportColumn& column, const TField& field)
{
    // A type listed here without a case in ColumnarValueText would leave the caller's old text in
    // the cell.
    const TFieldType type = field.DataType();
    return (!column.NumberFormat.empty() && field.IsNumeric()) || type == ftDate || type == ftFloat
        || type == ftCurrency || type == ftInteger;
}

void ColumnarTotalText(
    const TQmColumnarReportColumn& column, const TField* field, double total, bool aligned, std::string& out)
{
    // A missing field counts as ftUnknown, so the ftFloat test below fails before `field` is used
    // and the total gets two decimals.
    const TFieldType type = field ? field->DataType() : ftUnknown;
    if (field && !column.NumberFormat.empty() && field->IsNumeric())
        out = FormatFloat(column.NumberFormat, total);
    else if (type == ftFloat && !field->Currency() && std::nearbyint(total) == total)
        // The total's own value decides: a total of 1.5 and 2 shows its decimals, whatever
        // the last record held.
        out = FormatFloat("0", total);
    else if (type == ftInteger)
        out = FormatFloat("0", total);
    else
        out = FormatFloat("0.00", total);
    if (!aligned)
        return;
    const auto length = static_cast<int>(CharCount(out));
    const int width = column.Width;
    if (length >= width)
        return;
    // With Width 10 and "12.50", right alignment puts 5 spaces in front, centring puts 2 and left
    // alignment none.
    const int room = column.Align == 1 ? width - length : column.Align == 2 ? (width - length) / 2 : 0;
    if (room > 0)
        out.insert(0, static_cast<std::size_t>(room), ' ');
}

}  // namespace qmprint::detail
