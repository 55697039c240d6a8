// Fast mode: handing pages to the background spooler and controlling it.
#include "engine/QmPrint.h"

#include "engine/PageGeometry.h"
#include "engine/TFastSpooler_p.h"

void TQmPrinter::SetPageSize(TPageSize v)
{
    if (v != FPageSize) {
        FPageSize = v;
        UpdateLinesPerPage();
    }
}

void TQmPrinter::SetPageLength(std::uint8_t v)
{
    if (v != FPageLength) {
        FPageLength = v;
        UpdateLinesPerPage();
    }
}

void TQmPrinter::SetMode(TPrinterMode v)
{
    if (v != FMode) {
        FMode = v;
        UpdateLinesPerPage();
    }
}

void TQmPrinter::UpdateLinesPerPage()
{
    FLinesPerPage = LinesPerPageFor(FMode, FPageSize, FPageLength, FPageHeightInches);
}

void TQmPrinter::PrintAllFast()
{
    FSpooler->Queue(FTitle, 0, FPages.size(), false, false);
}

void TQmPrinter::PrintAllContinued()
{
    PrintAllPart(TPrintPart::Last);
}

void TQmPrinter::PrintAllPart(TPrintPart Part)
{
    if (FMode == pmWindows) {
        PrintAllWindows();
        return;
    }
    const bool continues = Part == TPrintPart::Middle || Part == TPrintPart::Last;
    const bool continuedLater = Part == TPrintPart::First || Part == TPrintPart::Middle;
    FSpooler->Queue(FTitle, 0, FPages.size(), continues, continuedLater);
}

bool TQmPrinter::PrintPageFast(int PageNo)
{
    // A page the document does not hold prints nothing.
    if (!HasPage(PageNo))
        return false;
    FSpooler->Queue(FTitle + "Page " + std::to_string(PageNo), static_cast<std::size_t>(PageNo - 1), 1, false, false);
    return true;
}

void TQmPrinter::PrintThreadTerminate(TComponent*)
{
    FSpooler->Terminate();
}

void TQmPrinter::WaitForPrinting()
{
    FSpooler->WaitForPrinting();
}

void TQmPrinter::StopSpooler()
{
    FSpooler->Stop();
}

bool TQmPrinter::Printing() const
{
    return FSpooler->Printing();
}

void TQmPrinter::CancelPrinting()
{
    FSpooler->CancelJob();
}

void TQmPrinter::CancelAllPrinting()
{
    FSpooler->CancelAll();
}

void TQmPrinter::PausePrinting()
{
    FSpooler->Pause();
}

void TQmPrinter::RestorePrinting()
{
    FSpooler->Restore();
}

const std::vector<TPrintJobResult>& TQmPrinter::JobResults() const
{
    return FSpooler->JobResults();
}

void TQmPrinter::ClearJobResults()
{
    FSpooler->ClearJobResults();
}

void TQmPrinter::SetPageSentObserver(std::function<void(const TPrintJobResult& SoFar, int Pages)> Observer)
{
    FSpooler->SetPageObserver(std::move(Observer));
}

TQmPrintTray* TQmPrinter::PrintTray() const
{
    return FSpooler->Tray();
}
