// Fast mode: handing pages to the background spooler and controlling it.
#include "engine/QmPrint.h"

#include "engine/PageGeometry.h"
#include "engine/TSpoolerInterface_p.h"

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

TFastJobSettings FastJobSettingsOf(const TQmPrinter& printer, std::string title, std::size_t first, std::size_t count)
{
    TFastJobSettings job;
    job.Title = std::move(title);
    job.Pages.reserve(count);
    for (std::size_t i = first; i < first + count && i < printer.PageCount(); ++i)
        job.Pages.push_back(printer.SharedPage(i));
    job.PageSize = printer.PageSize();
    job.PageLength = printer.PageLength();
    job.Copies = printer.Copies();
    job.FastFont = printer.FastFont();
    job.FastPort = printer.FastPort();
    job.Lines = printer.LinesPerPage();
    job.Transliterate = printer.Transliterate();
    job.CodePage = printer.FastCodePage();
    job.Sequences = printer.Sequences();
    job.PageContinuousJump = printer.PageContinuousJump();
    return job;
}

void TQmPrinter::QueueFast(std::string title, std::size_t first, std::size_t count, bool continues)
{
    TFastJobSettings job = FastJobSettingsOf(*this, std::move(title), first, count);
    job.Continues = continues;
    FSpooler->Queue(std::move(job));
}

void TQmPrinter::PrintAllFast()
{
    QueueFast(FTitle, 0, FPages.size(), false);
}

void TQmPrinter::PrintAllContinued()
{
    if (FMode == pmWindows)
        PrintAllWindows();
    else
        QueueFast(FTitle, 0, FPages.size(), true);
}

bool TQmPrinter::PrintPageFast(int PageNo)
{
    // A page the document does not hold prints nothing.
    if (!HasPage(PageNo))
        return false;
    QueueFast(FTitle + "Page " + std::to_string(PageNo), static_cast<std::size_t>(PageNo - 1), 1, false);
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
