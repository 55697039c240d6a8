#include "reports/ReportWalk_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/FieldValue_p.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <cstring>

namespace qmprint::detail {

void TReportPolicy::CellText(std::size_t, const TReportColumnView& column, std::string& out) const
{
    RecordText(column, MemoAsText(), out);
}

bool TReportPolicy::FieldText(std::size_t, const TReportColumnView&, std::string&) const
{
    return false;
}

void TReportPolicy::TotalText(std::size_t, const TReportColumnView& column, double total, std::string& out) const
{
    ColumnTotalText(column, total, out);
}

bool TReportPolicy::CellValue(
    std::size_t, const TReportColumnView& column, const std::string& shown, bool texts, double& value) const
{
    if (column.Field) {
        value = column.Field->AsFloat();
        return true;
    }
    return texts && TotalsPrintedTexts() && TryStrToFloat(shown, value);
}

namespace {

// A key that turns null (or stops being null) changes the group, whatever its value reads
// as: QVariant holds a null text equal to an empty one.
bool KeyChanged(const QVariant& last, const QVariant& next)
{
    const bool lastNull = IsNullValue(last);
    const bool nextNull = IsNullValue(next);
    if (lastNull != nextNull)
        return true;
    if (nextNull)
        return false;
    // Texts, the usual key, compared as texts in place; any other kind as QVariant does.
    if (ValueTypeId(last) == QMetaType::QString && ValueTypeId(next) == QMetaType::QString) {
        const QString& a = *static_cast<const QString*>(last.constData());
        const QString& b = *static_cast<const QString*>(next.constData());
        return a.size() != b.size()
            || std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(a.size()) * sizeof(QChar)) != 0;
    }
    return next != last;
}

}  // namespace

TReportWalk::TReportWalk(TReportPolicy& policy, TReportSink& sink)
    : FPolicy(policy),
      FSink(sink),
      FProgress(sink.Caption(), [&report = policy.Report] { report.BtnCancelarClick(nullptr); }),
      FViews(policy.ColumnCount()),
      FGroupViews(policy.GroupCount()),
      FColumns(policy.ColumnCount()),
      FGroups(policy.GroupCount())
{
}

void TReportWalk::SetPosition(std::size_t k, std::uint8_t position)
{
    FColumns[k].Position = position;
    FPositioned = true;
}

void TReportWalk::Run()
{
    TDataSet* const dataSet = FPolicy.DataSet();
    if (dataSet)
        dataSet->DisableControls();
    try {
        Walk();
        FPolicy.Restore(false);
    } catch (...) {
        FPolicy.Restore(true);
        Publish();
        if (dataSet)
            dataSet->EnableControls();
        FSink.Fail();
        throw;
    }
    Publish();
    if (dataSet)
        dataSet->EnableControls();
}

void TReportWalk::Walk()
{
    TDataSet* const dataSet = FPolicy.DataSet();
    ReadViews();
    // The output's frame stands before the dataset is touched, so that a dataset that
    // cannot be prepared still leaves the report's columns in view.
    FSink.Setup(*this);
    if (dataSet) {
        FPolicy.Prepare();
        FPolicy.Bind(*dataSet);
        ReadViews();
        FRecordCount = 0;
        FRecordCounter = 1;
        if (FPolicy.ProgressBar() && FProgress.Visible()) {
            FRecordCount = static_cast<double>(dataSet->RecordCount());
            FProgress.ShowBar();
        }
    }
    FAnyTotal = false;
    FPlainTexts = FPolicy.PlainCellTexts();
    FMemoAsText = FPolicy.MemoAsText();
    FTotalsTexts = FSink.TotalsTexts();
    FTextless = FSink.TypesCellsAlone() && FPlainTexts;
    FReadsTyped = FSink.ReadsTyped() || FTextless;
    FReset = true;
    for (std::size_t k = 0; k < FColumns.size(); ++k) {
        TColumnRun& run = FColumns[k];
        run = TColumnRun();
        const TField* field = FViews[k].Field;
        run.MemoLine = field && FMemoAsText && field->DataType() == ftMemo;
        run.GroupValue = field && !FGroups.empty() && field->IsNumeric();
        FAnyTotal = FAnyTotal || FViews[k].Sum;
    }
    // After the fields are found: a column read from a form takes its width from its field.
    FSink.Begin(*this);
    if (!dataSet && !FSink.WalksWithoutDataSet())
        return;
    for (TGroupRun& group : FGroups) {
        group.Open = false;
        group.LastKey.clear();
    }
    FSink.Titles();

    const TQmBaseReport& report = FPolicy.Report;
    bool end = FPolicy.AtEnd();
    bool first = true;
    bool reachedEnd = false;
    while (!end && !report.Cancelled()) {
        if (!FGroups.empty()) {
            const std::size_t changed = ChangedGroup();
            if (changed != FGroups.size()) {
                if (!first)
                    CloseGroups(changed, false);
                for (std::size_t k = changed; k < FGroups.size(); ++k) {
                    TGroupRun& group = FGroups[k];
                    group.LastKey = FGroupViews[k].Key->RawValue();
                    group.Open = true;
                    group.Total = 0;
                    FSink.OpenGroup(FGroupViews[k]);
                }
            }
        }
        Record();
        first = false;
        if (dataSet) {
            dataSet->Next();
            if (FRecordCount > 0)
                FProgress.SetBar(static_cast<int>(std::lround(++FRecordCounter / FRecordCount * 100)));
        }
        FProgress.Tick();
        end = FPolicy.AtEnd();
        reachedEnd = end;
    }
    // A group still open when the data ends gets its total as at a key change: a last
    // group without one reads as if records were lost.
    if (reachedEnd && !FGroups.empty())
        CloseGroups(0, true);
    FSink.GrandTotal(reachedEnd || FPolicy.TotalAfterCancel());
    FSink.Finish();
}

void TReportWalk::ReadViews()
{
    for (std::size_t k = 0; k < FViews.size(); ++k)
        FViews[k] = FPolicy.Column(k);
    for (std::size_t g = 0; g < FGroupViews.size(); ++g)
        FGroupViews[g] = FPolicy.Group(g);
}

std::size_t TReportWalk::ChangedGroup()
{
    std::size_t changed = FGroups.size();
    for (std::size_t i = 0; i < FGroups.size(); ++i) {
        const TField* key = FGroupViews[i].Key;
        if (!key)
            throw EPrinterError("The group " + *FGroupViews[i].Name + " has no CampoClaveDeAgrupacion");
        // The value as the dataset holds it, compared in place: no conversion or copy per
        // record, only when the group changes.
        const TGroupRun& run = FGroups[i];
        if (changed == FGroups.size() && (!run.Open || KeyChanged(run.LastKey, key->RawValue())))
            changed = i;
    }
    return changed;
}

void TReportWalk::CloseGroups(std::size_t from, bool atEnd)
{
    FSink.StartGroupTotals();
    for (std::size_t k = FGroups.size(); k-- > from;) {
        const TReportGroupView& group = FGroupViews[k];
        FSink.CloseGroup(group, FGroups[k].Total, group.BreakPage && !(atEnd && k == from));
    }
}

void TReportWalk::Record()
{
    FSink.StartRecord();
    for (std::size_t k = 0; k < FViews.size(); ++k) {
        const TReportColumnView& column = FViews[k];
        TColumnRun& run = FColumns[k];
        const TField* field = column.Field;
        FCell.Column = &column;
        FCell.Field = field;
        FCell.ChangedByHost = false;
        // Read per cell: a host's handler may set or clear the event while the run goes.
        const bool hostText = column.OnGetText && *column.OnGetText;
        // A null reads as no text on the page, and a memo printed on one line as that line:
        // a cell typed by its field would show a date of 1899, a 0 or "(MEMO)" instead.
        const bool typable = FReadsTyped && field && !run.MemoLine && !field->IsNull();
        if (FTextless && typable && !hostText) {
            FCell.Text.clear();
        } else {
            if (FPlainTexts)
                RecordText(column, FMemoAsText, FCell.Text);
            else
                FPolicy.CellText(k, column, FCell.Text);
            if (hostText) {
                FHostText = FCell.Text;
                (*column.OnGetText)(FHostText);
                FCell.ChangedByHost = FHostText != FCell.Text;
                FCell.Text.swap(FHostText);
            }
            if (field && !FPlainTexts && !FCell.ChangedByHost && FPolicy.FieldText(k, column, FCell.Text))
                run.HasDecimals = true;
        }
        FCell.Typed = typable && !FCell.ChangedByHost;
        FSink.Cell(k, FCell);
        double value = 0;
        if (column.Sum && FPolicy.CellValue(k, column, FCell.Text, FTotalsTexts, value))
            run.Total += value;
        // Texts, booleans, dates and memos add nothing to the groups, and a null adds 0: one
        // text column must not make every totalling group fail the run.
        if (run.GroupValue) {
            value = field->AsFloat();
            for (std::size_t g = 0; g < FGroups.size(); ++g)
                if (FGroupViews[g].Totals)
                    FGroups[g].Total += value;
        }
    }
}

void TReportWalk::Publish()
{
    if (!FReset)
        return;
    for (std::size_t k = 0; k < FColumns.size(); ++k)
        FPolicy.KeepColumn(
            k, FColumns[k].Total, FPositioned ? &FColumns[k].Position : nullptr, FColumns[k].HasDecimals);
    // A group this run never opened keeps the total it had.
    for (std::size_t g = 0; g < FGroups.size(); ++g)
        if (FGroups[g].Open)
            FPolicy.KeepGroup(g, FGroups[g].Total);
}

}  // namespace qmprint::detail
