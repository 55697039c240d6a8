/*
 * Carries a report run from its settings to the printer and back. RunExecute lends the printer a
 * font, mode, title and paper, installs callbacks that lead back to the report's virtual Generate,
 * ExportToExcel and BuildGrid, then takes one of three routes: grid preview, page preview or
 * direct printing. A local guard closes the document and withdraws the callbacks on every way out.
 * The column and group operations do nothing here, so a kind that has such lists overrides them.
 */
#include "reports/TQmBaseReport.h"

#include "reports/ReportPrintWindows_p.h"

#include "engine/TPrinterList.h"

#include "platform/data/TDataSet.h"

#include "platform/ui/Dialogs.h"

const std::vector<std::string>& PreviewTypeNames()
{
    // Built on the first call rather than at program start, because class registration in another
    // source file reads these names during static initialisation, when a plain global vector might
    // not be constructed yet.
    static const std::vector<std::string> names = {"pGrid", "pYes", "pNo", "pDefault"};
    return names;
}

const std::vector<std::string>& ReportModeNames()
{
    static const std::vector<std::string> names = {"rmFast", "rmWindows", "rmDefault"};
    return names;
}

const std::vector<std::string>& AlignNames()
{
    static const std::vector<std::string> names = {"alLeft", "alCenter", "alRight"};
    return names;
}

const TClassInfo& TQmBaseReport::StaticClass()
{
    static const TClassInfo info = TClassBuilder<TQmBaseReport>("TQmBaseReport", &TComponent::StaticClass())
                                       .Enum<TPageSize>("PageSize", PageSizeNames(), &TQmBaseReport::PageSize,
                                           &TQmBaseReport::SetPageSize, pzDefault)
                                       .Integer(
                                           "PageLength", &TQmBaseReport::PageLength, &TQmBaseReport::SetPageLength, 0)
                                       .Build();
    return info;
}

TQmBaseReport::TQmBaseReport(TComponent* AOwner) : TComponent(AOwner) {}

TQmBaseReport::~TQmBaseReport() = default;

int TQmBaseReport::ColumnAdd(TQmReportColumn*)
{
    return 0;
}

void TQmBaseReport::ColumnChangeIndex(int, int) {}

void TQmBaseReport::ColumnDel(TQmReportColumn*) {}

int TQmBaseReport::GroupAdd(TQmReportGroup*)
{
    return 0;
}

void TQmBaseReport::GroupChangeIndex(int, int) {}

void TQmBaseReport::GroupDel(TQmReportGroup*) {}

TField* TQmBaseReport::FindReportField(const std::string& name) const
{
    const TDataSet* dataSet = ReportDataSet();
    // A missing or closed dataset and an empty name all give null before any lookup, so callers
    // can ask at any time, even while the dataset is closed.
    return dataSet && dataSet->Active() && !name.empty() ? dataSet->FindField(name) : nullptr;
}

void TQmBaseReport::BtnCancelarClick(TComponent*)
{
    FCancelled = true;
}

TPrinterMode ReportPrinterMode(const TQmPrinter& printer, TQmPrinterMode mode)
{
    switch (mode) {
    case rmFast: return pmFast;
    case rmWindows: return pmWindows;
    case rmDefault: break;
    }
    // Reached only for rmDefault. With a list whose entry 0 is pmWindows the result is pmWindows,
    // even if the printer's own mode is pmFast; a null or empty list falls through to the
    // printer's own mode.
    if (const TPrinterList* list = printer.Printers(); list && list->GetPrinterCount() > 0)
        return list->GetPrinter(0)->Mode;
    return printer.Mode();
}

void TQmBaseReport::RunExecute(const TExecuteSettings& settings)
{
    if (!settings.Printer) {
        MessageDlg("You must link the report with a TQmPrinter.", mtError, {mbOK});
        return;
    }
    if (!settings.HasColumns)
        return;
    TQmPrinter& printer = *settings.Printer;
    // The three callbacks capture this report by pointer, so they must not outlive the run; the
    // guard below sets them back to null.
    printer.SetGenerateProc([this] { Generate(); });
    printer.SetExportProc([this] { ExportToExcel(); });
    printer.SetBuildGridProc([this](TQmPrintGrid& Grid) { BuildGrid(Grid); });
    const TFastFont savedFont = printer.FastFont();
    const TPrinterMode savedMode = printer.Mode();
    const std::string savedTitle = printer.Title();
    const TPageSize savedPageSize = printer.PageSize();
    const std::uint8_t savedPageLength = printer.PageLength();
    printer.SetFastFont(settings.Font);
    printer.SetMode(ReportPrinterMode(printer, settings.Mode));
    printer.SetTitle(settings.Title);
    // PageLength counts only together with a PageSize: a length of 40 with pzDefault never reaches
    // the printer.
    if (PageSize() != pzDefault) {
        printer.SetPageSize(PageSize());
        printer.SetPageLength(PageLength());
    }
    // The printer gets its settings back and the callbacks go, whatever the output did.
    struct TRestore {
        TQmPrinter& printer;
        const TExecuteSettings& settings;
        TFastFont font;
        TPrinterMode mode;
        // Refers to savedTitle, which is declared before the guard and therefore still exists when
        // the guard's destructor reads it.
        const std::string& title;
        TPageSize pageSize;
        std::uint8_t pageLength;
        ~TRestore()
        {
            // Generate opens the document but leaves it open, so it is closed here, before the
            // run's paper, title and font are taken away.
            printer.EndDoc();
            printer.SetPageSize(pageSize);
            printer.SetPageLength(pageLength);
            printer.SetTitle(title);
            printer.SetFastFont(font);
            if (settings.Mode != rmDefault)
                printer.SetMode(mode);
            printer.SetGenerateProc(nullptr);
            printer.SetExportProc(nullptr);
            printer.SetBuildGridProc(nullptr);
        }
    } restore{printer, settings, savedFont, savedMode, savedTitle, savedPageSize, savedPageLength};

    // A generation that failed leaves no page; the output goes on with none, as the
    // operator sees in the preview.
    auto generate = [this] {
        try {
            Generate();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    const TQmPreviewType preview = settings.Preview;
    // The report's own choice wins; pDefault defers to the printer. With pDefault and a printer on
    // ppGrid the grid opens, while pNo prints directly even then. This route does not lay out
    // pages first.
    if (preview == pGrid || (preview == pDefault && printer.Preview() == ppGrid)) {
        printer.PreviewGrid();
    } else if (preview == pYes || (preview == pDefault && printer.Preview() == ppYes)) {
        generate();
        printer.PreviewReal();
    } else {
        // Printed without a preview (Print does PrintAll under ppNo): the pages go out as
        // they are laid out, so that a long report does not hold them all.
        qmprint::detail::TReportPrintWindows windows(printer);
        // The windows object is declared after the guard, so it is finished and destroyed before
        // the guard calls EndDoc. Finish learns from the flag whether the layout ran to its end.
        const bool laidOut = generate();
        windows.Finish(laidOut);
    }
}
