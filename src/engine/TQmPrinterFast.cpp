// Fast mode: handing pages to the background spooler and controlling it.
#include "engine/QmPrint.h"

#include "engine/TFastSpooler.h"
#include "fast/TFastPageStream.h"

#include <cmath>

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
    // The paper a Fast job announces is the paper its pages fill, whatever sheet the system
    // printer holds: counted from that one, a full Letter page on an A4 printer would run
    // past its form and the form feed would eject an empty sheet.
    if (FMode == pmFast && FPageSize != pzDefault)
        FLinesPerPage = static_cast<std::uint8_t>(FastPageLengthLines(FPageSize, FPageLength) - 4);
    else if (FPageHeightInches > 0)
        FLinesPerPage = static_cast<std::uint8_t>(static_cast<int>(std::trunc(FPageHeightInches * 6.0)) - 4);
    else
        FLinesPerPage = 0;  // no system printer measured
}

void TQmPrinter::PrintAllFast()
{
    FSpooler->Queue(FTitle, 0, FPages.size());
}

bool TQmPrinter::PrintPageFast(int PageNo)
{
    // A page the document does not hold prints nothing.
    if (PageNo < 1 || static_cast<std::size_t>(PageNo) > FPages.size())
        return false;
    FSpooler->Queue(FTitle + "Page " + std::to_string(PageNo), static_cast<std::size_t>(PageNo - 1), 1);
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
