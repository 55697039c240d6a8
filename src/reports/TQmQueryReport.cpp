/*
 * Prints, shows in a grid or exports the records of a dataset as a column report. The report keeps
 * its columns as plain pointers in list order and does not delete them. Generate, BuildGrid and
 * ExportToExcel each clear the cancel flag, make a TWalkPolicy for that one run and hand it to a
 * shared routine for pages, grid or sheet, which sees the dataset and columns through it. Execute
 * passes the settings to the base class's RunExecute. Without columns, those three return at once.
 */
#include "reports/TQmQueryReport.h"

#include "reports/ReportColumnListPolicy_p.h"
#include "reports/ReportGridSink_p.h"
#include "reports/ReportPageSink_p.h"
#include "reports/ReportSavedDataSet_p.h"
#include "reports/ReportSheetSink_p.h"
#include "reports/ReportWalk_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/TDataSet.h"
#include "preview/QmPrintG.h"

#include <algorithm>

const TClassInfo& TQmQueryReport::StaticClass()
{
    using R = TQmQueryReport;
    // The defaults given here repeat the field initialisers in the class, for instance 3 for
    // TitleLine and 66 for FutPageLine; change both together or they disagree.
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
                                       .Placeholder("About", "TQmAboutBoxProperty")
                                       .Build();
    return info;
}

namespace {
// Runs RegisterClass while the program's globals are initialised. StaticClass builds its info on
// first call, so this does not depend on the order in which source files are initialised.
const bool registered = (RegisterClass(TQmQueryReport::StaticClass()), true);

// The base policy's constructor takes a group list and this report has none. At namespace scope
// the empty list outlives every policy made during a run.
const std::vector<TQmReportGroup*> NoGroups;

}  // namespace

// The query report as the walk runs it: every record of its dataset from the first to the
// last, without groups; a memo prints on one line, and the grand total follows the records
// also after a cancel, two lines below them.
class TQmQueryReport::TWalkPolicy final : public qmprint::detail::TColumnListPolicy {
public:
    explicit TWalkPolicy(TQmQueryReport& report)
        : TColumnListPolicy(report, report.FColumns, NoGroups),
          FQuery(report.FQuery)
    {
    }
    TDataSet* DataSet() const override { return FQuery; }
    // Dereferences FQuery, so it needs a linked dataset.
    void Prepare() override { FSaved.Prepare(*FQuery); }
    void Restore(bool quietly) override { FSaved.Restore(quietly); }
    bool AtEnd() const override { return FQuery->Eof(); }
    bool MemoAsText() const override { return true; }
    bool TotalAfterCancel() const override { return true; }
    int GrandTotalGap() const override { return 2; }
    void KeepColumn(std::size_t k, double total, const std::uint8_t* position, bool hasDecimals) override
    {
        // Hands the run's results back to the column itself, so they outlast the policy; k is the
        // 0-based list position, one less than the column's index.
        Columns[k]->KeepRun(total, position, hasDecimals);
    }

private:
    TDataSet* FQuery;
    // Held by the policy, so the saved state belongs to one run and a later run starts with a new
    // one.
    qmprint::detail::TSavedDataSet FSaved;
};

void TQmQueryReport::Renumber()
{
    // Runs over the whole list, since a removal or move shifts the columns behind it as well.
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        FColumns[i]->FIndice = static_cast<int>(i + 1);
}

TQmQueryReport::TQmQueryReport(TComponent* AOwner) : TQmBaseReport(AOwner) {}

TQmQueryReport::~TQmQueryReport()
{
    // In a destructor the virtual call resolves to this class's Clear, which only empties the
    // list.
    Clear();
}

void TQmQueryReport::Clear()
{
    // Drops the pointers only: the columns live on and keep the index they had.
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
                // The column is matched by address and ColumnDel never dereferences it, which
                // matters because it is already being destroyed. The erase invalidates the loop's
                // iterators, hence the return right after it.
                ColumnDel(column);
                return;
            }
    }
}

void TQmQueryReport::SetPrinter(TQmPrinter* Value)
{
    // The old printer is released before the new one is stored. Registering with the new one is
    // what brings the opRemove notification that clears FPrinter; without it the pointer would
    // dangle.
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

int TQmQueryReport::ColumnAdd(TQmReportColumn* Column)
{
    FColumns.push_back(Column);
    // The new size is also the 1-based position of the added column. The column's own index is not
    // written here; the caller gets it as the result.
    return static_cast<int>(FColumns.size());
}

void TQmQueryReport::ColumnDel(TQmReportColumn* Column)
{
    const auto it = std::find(FColumns.begin(), FColumns.end(), Column);
    if (it == FColumns.end())
        return;
    FColumns.erase(it);
    // Reached only when something was removed; a column not in the list leaves the indexes as they
    // are.
    Renumber();
}

void TQmQueryReport::ColumnChangeIndex(int OldIndex, int NewIndex)
{
    const int count = static_cast<int>(FColumns.size());
    if (NewIndex < 1 || NewIndex > count || NewIndex == OldIndex || OldIndex < 1 || OldIndex > count)
        return;
    TQmReportColumn* column = FColumns[static_cast<std::size_t>(OldIndex - 1)];
    FColumns.erase(FColumns.begin() + (OldIndex - 1));
    // NewIndex counts in the finished list. With A B C D, moving 1 to 3 first leaves B C D, then
    // inserts A at offset 2, giving B C A D. Moving to the last place inserts at the end.
    FColumns.insert(FColumns.begin() + (NewIndex - 1), column);
    Renumber();
}

void TQmQueryReport::Execute()
{
    RunExecute({FPrinter, FFastFont, FPrintMode, FTitle, FPreview, !FColumns.empty()});
}

void TQmQueryReport::Generate()
{
    // A report without columns ends silently, even when it has no Printer or Query, because those
    // are checked later.
    if (FColumns.empty())
        return;
    FCancelled = false;
    try {
        if (!FPrinter)
            throw EPrinterError("The report has no Printer");
        if (!FQuery) {
            // A document the printer still holds is ended, as after any failed run.
            if (FPrinter->PageCount() > 0)
                FPrinter->EndDoc();
            throw EPrinterError("The report has no Query");
        }
        TQmPrinter& printer = *FPrinter;
        FLineas = printer.LinesPerPage();
        qmprint::detail::TReportLayout layout;
        layout.LeftMargin = 1;
        // Compress gives the header 136 columns instead of 80, while the footer is laid out on 80
        // in both cases.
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
        TWalkPolicy policy(*this);
        // The layout is moved from here, so it must not be read after this call.
        qmprint::detail::GeneratePages(policy, printer, std::move(layout), FLineas);
    } catch (...) {
        // Replaces the text of any exception from the block, including the two thrown above, so
        // callers see this one message.
        throw EPrinterError("The printing couldn't be generated.");
    }
}

void TQmQueryReport::BuildGrid(TQmPrintGrid& Grid)
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    TWalkPolicy policy(*this);
    qmprint::detail::FillGrid(policy, Grid, FTitle, false);
}

void TQmQueryReport::ExportToExcel()
{
    if (FColumns.empty())
        return;
    FCancelled = false;
    TWalkPolicy policy(*this);
    // The printer is optional here, as it supplies only the company data; without one that text is
    // empty.
    qmprint::detail::ExportReport(
        policy, {FPrintDateTime, FPrinter ? FPrinter->CompanyData() : std::string(), FTitle, FSubTitle});
}
