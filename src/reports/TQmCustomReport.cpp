/*
 * Runs a report whose pages are produced by the host's OnGenerate handler instead of a dataset
 * walk. Execute saves the printer's state in a local guard, applies the report's mode and preview,
 * runs the handler once under a progress window, then hands over the remaining callbacks, title
 * and paper and calls Print. The link to the printer is kept valid through free notifications,
 * which SetPrinter registers and Notification answers.
 */
#include "reports/TQmCustomReport.h"

#include "reports/ReportProgress_p.h"

#include "platform/ui/Dialogs.h"

const TClassInfo& TQmCustomReport::StaticClass()
{
    using R = TQmCustomReport;
    // The parent is TComponent, not TQmBaseReport, so PageSize and PageLength are declared again
    // here rather than inherited.
    static const TClassInfo info = TClassBuilder<R>("TQmCustomReport", &TComponent::StaticClass())
                                       .Enum<TPageSize>(
                                           "PageSize", PageSizeNames(), &R::PageSize, &R::SetPageSize, pzDefault)
                                       .Integer("PageLength", &R::PageLength, &R::SetPageLength, 0)
                                       .String("Title", &R::Title, &R::SetTitle)
                                       .Reference<TQmPrinter>("Printer", &R::Printer, &R::SetPrinter)
                                       .Enum<TQmPrinterMode>("ModoImpresion", ReportModeNames(), &R::ModoImpresion,
                                           &R::SetModoImpresion, rmDefault)
                                       .Enum<TQmPreviewType>(
                                           "Preview", PreviewTypeNames(), &R::Preview, &R::SetPreview, pDefault)
                                       .Event("OnGenerate", &R::OnGenerate)
                                       .Event("OnBuildGrid", &R::OnBuildGrid)
                                       .Event("OnSendToExcel", &R::OnSendToExcel)
                                       .Placeholder("About", "TQmAboutBoxProperty")
                                       .Build();
    return info;
}

namespace {
// The constant exists for its side effect: initialising it registers the class at program start,
// before a form that names it is loaded.
const bool registered = (RegisterClass(TQmCustomReport::StaticClass()), true);
}

TQmCustomReport::TQmCustomReport(TComponent* AOwner) : TComponent(AOwner) {}

TQmCustomReport::~TQmCustomReport() = default;

// The printer is watched like the other reports do, so that no reference to a destroyed
// printer is ever kept.
void TQmCustomReport::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPrinter)
        FPrinter = nullptr;
}

void TQmCustomReport::SetPrinter(TQmPrinter* Value)
{
    // The old link is dropped before the new one is made. Assigning the same printer again thus
    // ends with the notification in place; the reverse order would remove it.
    if (FPrinter)
        RemoveFreeNotification(FPrinter);
    FPrinter = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TQmCustomReport::BtnCancelarClick(TComponent*)
{
    FCancelled = true;
}

void TQmCustomReport::Execute()
{
    // Both checks return before the printer is touched, so there is nothing to put back.
    if (!FPrinter) {
        MessageDlg("You must link the report with a TQmPrinter.", mtError, {mbOK});
        return;
    }
    if (!OnGenerate) {
        MessageDlg("You must link a report generation procedure.", mtError, {mbOK});
        return;
    }
    TQmPrinter& printer = *FPrinter;
    struct TRestore {
        TQmPrinter& printer;
        // These initialisers read the printer through the member above, which must stay first
        // because members are initialised in declaration order. The guard has to be created before
        // the first setter below, or it would save the run's values.
        TQmProcedure generate = printer.GenerateProc();
        TQmBuildGridProcedure buildGrid = printer.BuildGridProc();
        TQmProcedure exportProc = printer.ExportProc();
        TPrinterMode mode = printer.Mode();
        TQmPrinterPreview preview = printer.Preview();
        TPageSize pageSize = printer.PageSize();
        std::uint8_t pageLength = printer.PageLength();
        ~TRestore()
        {
            printer.SetGenerateProc(std::move(generate));
            printer.SetBuildGridProc(std::move(buildGrid));
            printer.SetExportProc(std::move(exportProc));
            printer.SetMode(mode);
            printer.SetPreview(preview);
            printer.SetPageSize(pageSize);
            printer.SetPageLength(pageLength);
        }
    } restore{printer};

    printer.SetMode(ReportPrinterMode(printer, FModoImpresion));
    // pDefault sets nothing, so Print follows the preview the printer already has.
    switch (FPreview) {
    case pYes: printer.SetPreview(ppYes); break;
    case pNo: printer.SetPreview(ppNo); break;
    case pGrid: printer.SetPreview(ppGrid); break;
    case pDefault: break;
    }
    printer.SetGenerateProc(OnGenerate.handler());
    {
        // Clears a Cancel left from an earlier run. The block ends the progress object's life
        // before Print is called, and a standard exception from the handler ends only the
        // generation: the run still goes on to Print.
        FCancelled = false;
        qmprint::detail::TReportProgress progress("Generating...", [this] { BtnCancelarClick(nullptr); });
        try {
            OnGenerate();
        } catch (const std::exception&) {
        }
    }
    // An event without a handler installs null, so a callback the printer held before cannot serve
    // this report; the guard brings it back afterwards.
    printer.SetBuildGridProc(OnBuildGrid ? TQmBuildGridProcedure(OnBuildGrid.handler()) : nullptr);
    printer.SetExportProc(OnSendToExcel ? TQmProcedure(OnSendToExcel.handler()) : nullptr);
    printer.SetTitle(FTitle);
    if (FPageSize != pzDefault) {
        printer.SetPageSize(FPageSize);
        printer.SetPageLength(FPageLength);
    }
    printer.Print();
}
