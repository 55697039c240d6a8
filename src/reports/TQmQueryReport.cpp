/*
 * Prints the records of a dataset as lines of columns, or fills a preview grid with them. Execute
 * hands the settings to the base class, which calls back into Generate or BuildGrid. Both prepare
 * the dataset, resolve the column fields, walk to the end or to a cancel, and then restore the
 * dataset. They share the ordered column list, whose 1-based indexes are renumbered after a
 * removal or move. Generate reports a failure by raising, whereas BuildGrid keeps what it has.
 */
#include "reports/TQmQueryReport.h"

#include "reports/ReportRun_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Utf8.h"
#include "preview/QmPrintG.h"

#include <algorithm>

// Names TQmBaseReport as parent, which already publishes PageSize and PageLength. Defaults such as
// 3, 4 and 66 repeat the header's field initialisers and must change together with them.
const TClassInfo& TQmQueryReport::StaticClass()
{
    using R = TQmQueryReport;
    static const TClassInfo info = TClassBuilder<R>("TQmQueryReport", &TQmBaseReport::StaticClass())
                                       .Reference<TQmPrinter>("Printer", &R::Printer, &R::SetPrinter)
                                       .Reference<TDataSet>("Query", &R::Query, &R::SetQuery)
                                       .Bool("PrintPgNumber", &R::PrintPgNumber, &R::SetPrintPgNumber, true)
                                       .Bool("PrintDateTime", &R::PrintDateTime, &R::SetPrintDateTime, true)
                                       .Integer("ColumnSeparation", &R::ColumnSeparation, &R::SetColumnSeparation, 1)
                                       .String("Title", &R::Title, &R::SetTitle)
                                       .Integer("TitleLine", &R::TitleLine, &R::SetTitleLine, 3)
                                       .String("SubTitle", &R::SubTitle, &R::SetSubTitle)
                                       .Integer("SubTitleLine", &R::SubTitleLine, &R::SetSubTitleLine, 4)
                                       .String("FutPage", &R::FutPage, &R::SetFutPage)
                                       .Integer("FutPageLine", &R::FutPageLine, &R::SetFutPageLine, 66)
                                       .Set<TFastFont>("FastFont", FontTypeNames(), &R::FastFont, &R::SetFastFont, 0)
                                       .Enum<TQmPreviewType>(
                                           "Preview", PreviewTypeNames(), &R::Preview, &R::SetPreview, pDefault)
                                       .Enum<TQmPrinterMode>(
                                           "PrintMode", ReportModeNames(), &R::PrintMode, &R::SetPrintMode, rmDefault)
                                       .Build();
    return info;
}

namespace {
const bool registered = (RegisterClass(TQmQueryReport::StaticClass()), true);

// Makes each column's stored index its list position plus one. Removing the second of three
// columns turns the third's index from 3 into 2.
void Renumber(const std::vector<TQmReportColumn*>& columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        TReportColumnAccess::SetIndex(*columns[i], static_cast<int>(i + 1));
}

void ResolveFields(const std::vector<TQmReportColumn*>& columns, const TDataSet& dataSet)
{
    for (TQmReportColumn* column : columns)
        column->ResolveField(dataSet);
}
}  // namespace

TQmQueryReport::TQmQueryReport(TComponent* AOwner) : TQmBaseReport(AOwner) {}

TQmQueryReport::~TQmQueryReport()
{
    Clear();
}

// Drops the references and asks for the vector's storage to be released; the columns themselves
// are not destroyed.
void TQmQueryReport::Clear()
{
    FColumns.clear();
    FColumns.shrink_to_fit();
}

void TQmQueryReport::Notification(TComponent* AComponent, TOperation Operation)
{
    TQmBaseReport::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    if (AComponent == FQuery) {
        FQuery = nullptr;
    } else if (AComponent == FPrinter) {
        FPrinter = nullptr;
    } else {
        for (TQmReportColumn* column : FColumns)
            if (static_cast<TComponent*>(column) == AComponent) {
                // Leaving at once matters: ColumnDel erases from the vector being iterated, which
                // invalidates the loop's iterators.
                ColumnDel(column);
                return;
            }
    }
}

void TQmQueryReport::SetPrinter(TQmPrinter* Value)
{
    if (FPrinter)
        RemoveFreeNotification(FPrinter);
    FPrinter = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TQmQueryReport::SetQuery(TDataSet* Value)
{
    if (FQuery)
        RemoveFreeNotification(FQuery);
    FQuery = Value;
    if (Value)
        Value->FreeNotification(this);
}

// The new size is also the 1-based position of the appended column. Earlier columns keep theirs,
// so nothing is renumbered.
int TQmQueryReport::ColumnAdd(TQmReportColumn* Column)
{
    FColumns.push_back(Column);
    return static_cast<int>(FColumns.size());
}

void TQmQueryReport::ColumnDel(TQmReportColumn* Column)
{
    const auto it = std::find(FColumns.begin(), FColumns.end(), Column);
    if (it == FColumns.end())
        return;
    FColumns.erase(it);
    Renumber(FColumns);
}

void TQmQueryReport::ColumnChangeIndex(int OldIndex, int NewIndex)
{
    const int count = static_cast<int>(FColumns.size());
    if (NewIndex < 1 || NewIndex > count || NewIndex == OldIndex || OldIndex < 1 || OldIndex > count)
        return;
    // NewIndex is the final position in both directions, because the insertion happens after the
    // removal. With A B C D, moving 1 to 3 leaves B C D and inserts at offset 2, giving B C A D;
    // moving 4 to 2 gives A D B C. A NewIndex equal to the count inserts at the end.
    TQmReportColumn* column = FColumns[static_cast<std::size_t>(OldIndex - 1)];
    FColumns.erase(FColumns.begin() + (OldIndex - 1));
    FColumns.insert(FColumns.begin() + (NewIndex - 1), column);
    Renumber(FColumns);
}

void TQmQueryReport::Execute()
{
    // The values follow the member order of TExecuteSettings. The temporary lives until RunExecute
    // returns, which its restoring object needs because it refers to the settings.
    RunExecute({FPrinter, FFastFont, FPrintMode, FTitle, FPreview, !FColumns.empty()});
}

void TQmQueryReport::Generate()
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    detail::TReportProgress progress("Generating...", [this] { BtnCancelarClick(nullptr); });
    // One pointer serves the whole run, so DisableControls and the matching EnableControls reach
    // the same dataset on success and on failure.
    TDataSet* const query = FQuery;
    if (query)
        query->DisableControls();
    // Declared outside the try block so that the handler can restore the dataset too.
    detail::TSavedDataSet saved;
    try {
        // Both checks throw inside the try block, so a missing Printer or Query takes the common
        // cleanup path and the caller sees the general message instead of these texts.
        if (!FPrinter)
            throw EPrinterError("The report has no Printer");
        if (!query)
            throw EPrinterError("The report has no Query");
        TQmPrinter& printer = *FPrinter;
        FLineas = printer.LinesPerPage();
        saved.Prepare(*query);
        ResolveFields(FColumns, *query);
        // After the fields are found: a column read from a form takes its width from its field.
        const bool anyTotal = detail::LayOutColumns(FColumns, 1, FColumnSeparation);

        detail::TReportLayout layout;
        layout.LeftMargin = 1;
        // Only the header follows the compressed width; the footer limit stays at 80.
        layout.HeaderRight = FFastFont.Contains(TFontType::Compress) ? 136 : 80;
        layout.FooterRight = 80;
        layout.NumberPages = FPrintPgNumber;
        layout.DateTime = FPrintDateTime;
        layout.Separation = FColumnSeparation;
        layout.Title = FTitle;
        layout.SubTitle = FSubTitle;
        layout.Footer = FFutPage;
        layout.TitleLine = FTitleLine;
        layout.SubTitleLine = FSubTitleLine;
        layout.FooterLine = FFutPageLine;
        layout.Font = FFastFont;
        detail::TReportPages pages(printer, layout, FColumns, progress, FLineas);

        std::string text;
        std::string scratch;
        pages.Start();
        while (!query->Eof() && !FCancelled) {
            pages.Advance(1);
            for (TQmReportColumn* column : FColumns) {
                // The order of these steps counts: OnGetText sees the text before alignment and
                // may replace it, and the result is then aligned and fitted to the column width
                // before it is written.
                detail::RecordText(*column, true, text);
                if (column->OnGetText)
                    column->OnGetText(text);
                detail::AlignText(text, column->Alignment(), column->Ancho(), scratch);
                // Totals come from the field, not the text, so OnGetText cannot alter them. Null
                // values are skipped: 10, null and 5 add 15.
                if (const TField* field = column->DataField(); column->SumaColumna() && field && !field->IsNull())
                    TReportColumnAccess::Total(*column) += field->AsFloat();
                detail::FitToWidth(text, column->Ancho());
                pages.Write(column->Position(), text);
            }
            query->Next();
            progress.Tick();
        }
        if (anyTotal) {
            // Records advance one line each, so two advances leave a blank line before the total.
            pages.Advance(1);
            pages.Advance(1);
            pages.Write(1, "TOTAL GENERAL");
            pages.WriteColumnTotals();
        }
        pages.BreakPage(false);
        saved.Restore(false);
    } catch (...) {
        // Puts the dataset back first, then its controls. This can run before Prepare was reached,
        // as when the Printer is missing.
        saved.Restore(true);
        if (query)
            query->EnableControls();
        // Closes a document that already has pages; on success that is left to the caller.
        if (FPrinter && FPrinter->PageCount() > 0)
            FPrinter->EndDoc();
        // Replaces whatever was thrown, of any type. RunExecute drops it when it made the call
        // itself; a direct caller receives it.
        throw EPrinterError("The printing couldn't be generated.");
    }
    // No null check is needed, since a null query has thrown above.
    query->EnableControls();
}

void TQmQueryReport::BuildGrid(TQmPrintGrid& Grid)
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    detail::TReportProgress progress("Constructing grid...", [this] { BtnCancelarClick(nullptr); });
    Grid.SetTitle(FTitle);
    // Kept disabled while filling. The closing lines of the method enable it again after success
    // and failure alike.
    Grid.SetEnabled(false);
    TDataSet* const query = FQuery;
    detail::TSavedDataSet saved;
    detail::TGridRows rows(Grid);
    try {
        // Without a dataset the grid still gets its columns, but no titles, records or totals.
        if (query) {
            saved.Prepare(*query);
            ResolveFields(FColumns, *query);
        }
        const bool anyTotal = detail::StartGridColumns(Grid, FColumns);
        if (query) {
            detail::WriteGridTitles(Grid, FColumns);
            std::string text;
            std::string scratch;
            while (!query->Eof() && !FCancelled) {
                rows.AddNumbered();
                for (std::size_t k = 0; k < FColumns.size(); ++k)
                    detail::WriteGridRecordCell(rows, static_cast<int>(k), *FColumns[k], true, text, scratch);
                query->Next();
                progress.Tick();
            }
            // Also reached after a cancel, so the rows filled so far are finished normally; a
            // failure skips it.
            detail::FinishGrid(Grid, rows, FColumns, anyTotal);
            saved.Restore(false);
        }
    } catch (...) {
        // The exception ends here and rows already added remain, unlike in Generate, which raises.
        saved.Restore(true);
    }
    // Converts the last row's zero-based index into a count: a Row() of 12 gives 13 rows, 0 to 12.
    Grid.SetRowCount(rows.Row() + 1);
    Grid.SetEnabled(true);
}
