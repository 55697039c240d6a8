#include "columnar/ColumnarText_p.h"

#include "platform/data/TField.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/NumberText.h"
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

namespace {

bool IsWhole(const TField& field)
{
    return static_cast<double>(field.AsInteger()) == field.AsFloat();
}

// Spaces in front of `text` up to `width` characters for a right alignment, half the room
// for a centred one.
void Pad(std::string& text, std::uint8_t align, std::uint8_t width)
{
    const auto length = static_cast<int>(CharCount(text));
    int room = 0;
    if (align == 1)
        room = width - length;
    else if (align == 2)
        room = (width - length) / 2;
    if (room > 0)
        text.insert(0, static_cast<std::size_t>(room), ' ');
}

}  // namespace

bool ColumnarCellText(
    TQmColumnarReportColumn& column, const TField* field, const TQmGetColumnTextEvent& onGetText, std::string& text)
{
    // A null value shows as nothing, not as the 0 or the date that its type would make of it.
    const bool null = !field || field->IsNull();
    if (null)
        text.clear();
    else
        text = field->DisplayText();
    if (onGetText) {
        const std::string before = text;
        onGetText(column.Title, text);
        if (text != before)
            return false;
    }
    if (!field)
        return false;
    if (null)
        return true;
    const TFieldType type = field->DataType();
    if (!column.NumberFormat.empty() && field->IsNumeric()) {
        text = FormatFloat(column.NumberFormat, field->AsFloat());
    } else if (type == ftDate) {
        text = DateToStr(field->AsDateTime());
    } else if (type == ftFloat) {
        if (!field->Currency() && IsWhole(*field)) {
            text = FormatFloat("0", static_cast<double>(field->AsInteger()));
        } else {
            text = FormatFloat("0.00", field->AsFloat());
            column.HasDecimals = true;
        }
    } else if (type == ftCurrency) {
        text = FormatFloat("0.00", field->AsFloat());
    } else if (type == ftInteger) {
        text = FormatFloat("0", static_cast<double>(field->AsInteger()));
    }
    return true;
}

void ColumnarPrintedCell(TQmColumnarReportColumn& column, const TField* field, std::string& text)
{
    Pad(text, column.Align, column.Width);
    if (column.Sum) {
        if (field) {
            column.Total += field->AsFloat();
        } else {
            double value = 0;
            if (TryStrToFloat(Trim(text), value))
                column.Total += value;
        }
    }
    if (text.size() > column.Width)
        TruncateChars(text, column.Width);
}

std::string ColumnarTotalText(TQmColumnarReportColumn& column, const TField* field)
{
    const double total = column.Total;
    if (field && !column.NumberFormat.empty() && field->IsNumeric())
        return FormatFloat(column.NumberFormat, total);
    const TFieldType type = field ? field->DataType() : ftUnknown;
    if (type == ftFloat) {
        // The total's own value decides: a total of 1.5 and 2 shows its decimals, whatever
        // the last record held.
        if (!field->Currency() && std::nearbyint(total) == total)
            return FormatFloat("0", total);
        column.HasDecimals = true;
        return FormatFloat("0.00", total);
    }
    if (type == ftInteger)
        return FormatFloat("0", total);
    return FormatFloat("0.00", total);
}

void AlignColumnarTotal(const TQmColumnarReportColumn& column, std::string& text)
{
    Pad(text, column.Align, column.Width);
}

}  // namespace qmprint::detail
