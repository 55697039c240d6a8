/*
 * Turns the field values and totals of report columns into the text or typed value that a report
 * output shows. RecordText gives a cell's text before alignment, ColumnTotalText formats and
 * aligns a total, and GridFieldText renders what GridFieldValue decides from the field's type.
 * Results go into an object the caller passes in, so its buffer can serve record after record.
 */
#include "reports/ReportCellText_p.h"

#include "platform/data/TField.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Utf8.h"

namespace qmprint::detail {

void PadForAlignment(std::string& text, TQmAlign alignment, std::uint8_t width)
{
    if (alignment == alLeft)
        return;
    const std::size_t length = CharCount(text);
    // Must come before the subtraction below, which is unsigned and would wrap for a text longer
    // than the width.
    if (length >= width)
        return;
    // For 7 characters in a width of 10, alRight puts 3 blanks in front and centring puts 3 / 2 =
    // 1. Nothing is added behind the text.
    const std::size_t pad = alignment == alRight ? width - length : (width - length) / 2;
    if (pad == 0)
        return;
    // In place: the text's buffer is the cell's, reused record after record.
    text.insert(0, pad, ' ');
}

void ColumnTotalText(const TReportColumnView& column, double total, std::string& out)
{
    const TField* field = column.Field;
    std::string_view format = ",0.00";
    if (!column.Format->empty())
        format = *column.Format;
    else if (field && field->IsNumeric() && !field->DisplayFormat().empty())
        format = field->DisplayFormat();
    out = FormatFloat(format, total);
    AlignText(out, column.Alignment, column.Width);
}

bool GridFieldValue(const TReportColumnView& column, const TField& field, TGridValue& out)
{
    const TFieldType type = field.DataType();
    // Cleared first because the caller may reuse the object. A date leaves Pattern as it was,
    // since GridFieldText does not read it for dates.
    out.Date = false;
    out.Decimals = false;
    if (type == ftDate) {
        out.Value = field.AsDateTime();
        out.Date = true;
    } else if (type == ftFloat) {
        const double value = field.AsFloat();
        const std::int64_t whole = field.AsInteger();
        // A value of 12.5 differs from its whole number and takes the decimal pattern. A plain 12
        // takes "0", whatever the column's format says, but in a currency field it also counts as
        // having decimals.
        if (field.Currency() || static_cast<double>(whole) != value) {
            out.Pattern = "0.00";
            if (!column.Format->empty())
                out.Pattern = *column.Format;
            else if (!field.DisplayFormat().empty())
                out.Pattern = field.DisplayFormat();
            out.Value = value;
            out.Decimals = true;
        } else {
            out.Pattern = "0";
            out.Value = static_cast<double>(whole);
        }
    } else if (type == ftCurrency) {
        out.Pattern = "0.00";
        out.Value = field.AsFloat();
    } else if (type == ftInteger) {
        out.Pattern = "0";
        out.Value = static_cast<double>(field.AsInteger());
    } else {
        return false;
    }
    return true;
}

bool GridFieldText(const TReportColumnView& column, const TField& field, std::string& out)
{
    TGridValue value;
    if (!GridFieldValue(column, field, value)) {
        // False here means no fractional value was shown; the text is still filled in.
        out = field.DisplayText();
        return false;
    }
    out = value.Date ? DateToStr(value.Value) : FormatFloat(value.Pattern, value.Value);
    return value.Decimals;
}

void RecordText(const TReportColumnView& column, bool memoAsText, std::string& out)
{
    const TField* field = column.Field;
    if (!field) {
        out.clear();
        return;
    }
    if (!memoAsText || field->DataType() != ftMemo) {
        field->DisplayText(out);
        return;
    }
    // A memo on one line: line feeds become blanks, carriage returns slashes, and its last
    // character gives way to a blank.
    out = field->AsString();
    if (out.empty())
        return;
    for (char& c : out) {
        if (c == '\n')
            c = ' ';
        else if (c == '\r')
            c = '/';
    }
    // The last character can take several bytes, so its byte offset is looked up and it is dropped
    // whole: "a\nbc" ends as "a b ". The count minus one relies on the empty test above.
    const std::size_t last = CharOffset(out, CharCount(out) - 1);
    out.resize(last);
    out.push_back(' ');
}

}  // namespace qmprint::detail
