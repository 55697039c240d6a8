#include "reports/ReportWalk_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/NumberText.h"

namespace qmprint::detail {

void TReportPolicy::CellText(std::size_t k, std::string& out) const
{
    RecordText(*Columns[k], MemoAsText(), out);
}

TReportWalk::TReportWalk(TReportPolicy& policy, TReportSink& sink)
    : FPolicy(policy),
      FSink(sink),
      FProgress(sink.Caption(), [&report = policy.Report] { report.BtnCancelarClick(nullptr); }),
      FColumns(policy.Columns.size()),
      FGroups(policy.Groups.size())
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
    if (dataSet) {
        FPolicy.Prepare();
        for (TQmReportColumn* column : FPolicy.Columns)
            column->ResolveField(*dataSet);
        for (TQmReportGroup* group : FPolicy.Groups)
            group->ResolveField(*dataSet);
    }
    FAnyTotal = false;
    FReset = true;
    for (std::size_t k = 0; k < FColumns.size(); ++k) {
        FColumns[k] = TColumnRun();
        FAnyTotal = FAnyTotal || FPolicy.Columns[k]->SumaColumna();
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
                    group.LastKey = group.NewKey;
                    group.Open = true;
                    group.Total = 0;
                    FSink.OpenGroup(*FPolicy.Groups[k]);
                }
            }
        }
        Record();
        first = false;
        if (dataSet)
            dataSet->Next();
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

std::size_t TReportWalk::ChangedGroup()
{
    std::size_t changed = FGroups.size();
    for (std::size_t i = 0; i < FGroups.size(); ++i) {
        const TQmReportGroup& group = *FPolicy.Groups[i];
        const TField* key = group.CampoClaveDeAgrupacion();
        if (!key)
            throw EPrinterError("The group " + group.Name() + " has no CampoClaveDeAgrupacion");
        // The value as the dataset holds it: comparing it needs no conversion per record.
        TGroupRun& run = FGroups[i];
        run.NewKey = key->RawValue();
        if ((!run.Open || run.NewKey != run.LastKey) && changed == FGroups.size())
            changed = i;
    }
    return changed;
}

void TReportWalk::CloseGroups(std::size_t from, bool atEnd)
{
    FSink.StartGroupTotals();
    for (std::size_t k = FGroups.size(); k-- > from;) {
        const TQmReportGroup& group = *FPolicy.Groups[k];
        FSink.CloseGroup(group, FGroups[k].Total, group.SaltaDeHoja() && !(atEnd && k == from));
    }
}

void TReportWalk::Record()
{
    FSink.StartRecord();
    const std::vector<TQmReportColumn*>& columns = FPolicy.Columns;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        TQmReportColumn* column = columns[k];
        FCell.Column = column;
        FCell.Field = column->DataField();
        FPolicy.CellText(k, FCell.Text);
        FCell.ChangedByHost = false;
        if (column->OnGetText) {
            FHostText = FCell.Text;
            column->OnGetText(FHostText);
            FCell.ChangedByHost = FHostText != FCell.Text;
            FCell.Text.swap(FHostText);
        }
        FSink.Cell(k, FCell);
        AddColumnTotal(k, FCell);
        // Texts, booleans, dates and memos add nothing to the groups, and a null adds 0: one
        // text column must not make every totalling group fail the run.
        if (const TField* field = FCell.Field; field && field->IsNumeric() && !FGroups.empty()) {
            const double value = field->AsFloat();
            for (std::size_t g = 0; g < FGroups.size(); ++g)
                if (FPolicy.Groups[g]->Totaliza())
                    FGroups[g].Total += value;
        }
    }
}

void TReportWalk::AddColumnTotal(std::size_t k, const TReportCell& cell)
{
    if (!cell.Column->SumaColumna())
        return;
    double value = 0;
    if (cell.Field)
        FColumns[k].Total += cell.Field->AsFloat();
    else if (FPolicy.TotalsPrintedTexts() && FSink.TotalsTexts() && TryStrToFloat(cell.Text, value))
        FColumns[k].Total += value;
}

void TReportWalk::Publish()
{
    if (!FReset)
        return;
    for (std::size_t k = 0; k < FColumns.size(); ++k) {
        TQmReportColumn& column = *FPolicy.Columns[k];
        column.FTotal = FColumns[k].Total;
        column.FHasDecimals = FColumns[k].HasDecimals;
        if (FPositioned)
            column.FPosition = FColumns[k].Position;
    }
    // A group this run never opened keeps the total it had.
    for (std::size_t g = 0; g < FGroups.size(); ++g)
        if (FGroups[g].Open)
            FPolicy.Groups[g]->FTotal = FGroups[g].Total;
}

}  // namespace qmprint::detail
