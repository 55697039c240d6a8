/*
 * Presents one columnar report to the reports' walk. The constructor sizes the per-column and
 * per-group tables, Bind looks up the fields by name in the dataset, and Column and Group hand out
 * views that point into the report's own records. CellText leaves in FDecimals whether the cell it
 * just made shows decimals, and FieldText reads that flag for the same column, so CellText has to
 * run first.
 */
#include "columnar/ColumnarPolicy_p.h"

#include "columnar/ColumnarText_p.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

namespace qmprint::detail {

// FKeys takes its size from FGroupCount, which works because the class declares FGroupCount
// earlier and members are initialised in declaration order.
TColumnarPolicy::TColumnarPolicy(TQmColumnarReport& report, TColumnarOutput output)
    : TReportPolicy(report),
      FReport(report),
      FOutput(output),
      // Without a dataset no key ever changes: the grid then keeps its groups open itself.
      FGroupCount(output == TColumnarOutput::Grid && report.Dataset() ? report.Groups().size() : 0),
      FFields(report.Columns().size(), nullptr),
      FKeys(FGroupCount, nullptr),
      FDecimals(report.Columns().size(), 0),
      FTyped(report.Columns().size(), 0)
{
    if (!report.OnGetText)
        return;
    // Each event holds a reference to its column's Title, so the column records must stay where
    // they are while this policy is in use.
    for (const TQmColumnarReportColumn& column : report.Columns())
        FGetText.emplace_back([&report, &title = column.Title](std::string& text) { report.OnGetText(title, text); });
}

bool TColumnarPolicy::AtEnd() const
{
    if (const TDataSet* dataSet = FReport.Dataset(); dataSet && dataSet->Eof())
        return true;
    bool end = false;
    if (FReport.OnEndReportQuery)
        FReport.OnEndReportQuery(end);
    return end;
}

void TColumnarPolicy::Bind(const TDataSet& dataSet)
{
    const TQmColumnarReportColumns& columns = FReport.Columns();
    for (std::size_t k = 0; k < columns.size(); ++k) {
        FFields[k] = columns[k].FieldName.empty() ? nullptr : dataSet.FindField(columns[k].FieldName);
        // Decided once per binding, so a NumberFormat changed during the run does not alter this
        // choice.
        FTyped[k] = FFields[k] && ColumnarTypedField(columns[k], *FFields[k]);
    }
    const TQmColumnarReportGroups& groups = FReport.Groups();
    for (std::size_t g = 0; g < FGroupCount; ++g)
        FKeys[g] = groups[g].FieldName.empty() ? nullptr : dataSet.FindField(groups[g].FieldName);
}

TReportColumnView TColumnarPolicy::Column(std::size_t k) const
{
    const TQmColumnarReportColumn& record = FReport.Columns()[k];
    TReportColumnView view;
    view.Title = &record.Title;
    view.Width = record.Width;
    view.Alignment = ColumnarAlignment(record.Align);
    view.Sum = record.Sum;
    view.Format = &record.NumberFormat;
    view.Field = FFields[k];
    view.OnGetText = FGetText.empty() ? nullptr : &FGetText[k];
    return view;
}

TReportGroupView TColumnarPolicy::Group(std::size_t g) const
{
    const TQmColumnarReportGroup& record = FReport.Groups()[g];
    TReportGroupView view;
    view.Title = &record.Title;
    view.TotalFormat = &record.NumberFormat;
    view.Key = FKeys[g];
    view.Totals = record.Sum;
    view.Name = &record.Name;
    return view;
}

void TColumnarPolicy::KeepColumn(std::size_t k, double total, const std::uint8_t* position, bool hasDecimals)
{
    TQmColumnarReportColumn& record = FReport.Columns()[k];
    record.Total = total;
    if (position)
        record.Position = *position;
    record.HasDecimals = hasDecimals;
}

void TColumnarPolicy::CellText(std::size_t k, const TReportColumnView& column, std::string& out) const
{
    if (FReport.OnGetText || !column.Field) {
        TReportPolicy::CellText(k, column, out);
        return;
    }
    const TField& field = *column.Field;
    const TQmColumnarReportColumn& record = FReport.Columns()[k];
    // Cleared first, so that a null or untyped cell does not inherit the flag of the previous
    // record's cell.
    FDecimals[k] = false;
    if (field.IsNull())
        out.clear();
    else if (FTyped[k])
        FDecimals[k] = ColumnarValueText(record, field, out);
    else
        out = field.DisplayText();
}

bool TColumnarPolicy::FieldText(std::size_t k, const TReportColumnView& column, std::string& text) const
{
    // Without the host's event CellText has already made the final text, so `text` stays untouched
    // and the flag alone is returned.
    if (!FReport.OnGetText)
        return FDecimals[k];
    return ColumnarFieldText(FReport.Columns()[k], *column.Field, text);
}

void TColumnarPolicy::TotalText(std::size_t k, const TReportColumnView& column, double total, std::string& out) const
{
    ColumnarTotalText(FReport.Columns()[k], column.Field, total, true, out);
}

std::size_t TColumnarPolicy::GroupIndex(const TReportGroupView& group) const
{
    const TQmColumnarReportGroups& groups = FReport.Groups();
    // Compares the address of the title, not its words, so two groups with equal titles stay
    // distinct. A view from elsewhere gives the group count.
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (group.Title == &groups[g].Title)
            return g;
    return groups.size();
}

}  // namespace qmprint::detail
