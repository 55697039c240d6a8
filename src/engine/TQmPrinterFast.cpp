// Fast mode: handing pages to the background spooler and controlling it.
#include "engine/QmPrint.h"

#include "engine/PageGeometry.h"
#include "engine/TQmPrinter_p.h"
#include "engine/TSpoolerInterface_p.h"

// Turns the document's pages and the printer's current settings into jobs for FSpooler, and
// forwards pause, cancel and wait calls to it. The page setters refresh FLinesPerPage, which a job
// carries as its line count. Fast prints meet in QueueFast, which has FastJobSettingsOf gather the
// settings and moves the result to the spooler. PrintAllPart checks the mode first and sends
// Windows-mode documents to the platform printer instead.
void TQmPrinter::SetPageSize(TPageSize v)
{
    if (v != d->FPageSize) {
        d->FPageSize = v;
        d->UpdateLinesPerPage();
    }
}

void TQmPrinter::SetPageLength(std::uint8_t v)
{
    if (v != d->FPageLength) {
        d->FPageLength = v;
        d->UpdateLinesPerPage();
    }
}

void TQmPrinter::SetMode(TPrinterMode v)
{
    if (v != d->FMode) {
        d->FMode = v;
        d->UpdateLinesPerPage();
    }
}

void TQmPrinter::Impl::UpdateLinesPerPage()
{
    // Overwrites a count given to SetLinesPerPage. The setters above come here only on a real
    // change, so assigning the value already held leaves such a count alone.
    FLinesPerPage = LinesPerPageFor(FMode, FPageSize, FPageLength, FPageHeightInches);
}

TFastJobSettings FastJobSettingsOf(const TQmPrinter& printer, std::string title, std::size_t first, std::size_t count)
{
    TFastJobSettings job;
    job.Title = std::move(title);
    job.Pages.reserve(count);
    // A range past the end is cut short: first 2 and count 5 in a four-page document yield indexes
    // 2 and 3. The job shares the pages, which is why CurrentPage checks for other holders before
    // a write.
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

void TQmPrinter::Impl::QueueFast(
    std::string title, std::size_t first, std::size_t count, bool continues, bool continuedLater)
{
    TFastJobSettings job = FastJobSettingsOf(Q, std::move(title), first, count);
    job.Continues = continues;
    job.ContinuedLater = continuedLater;
    FSpooler->Queue(std::move(job));
}

void TQmPrinter::Impl::PrintAllFast()
{
    QueueFast(FTitle, 0, FPages.size(), false, false);
}

void TQmPrinter::PrintAllContinued()
{
    PrintAllPart(TPrintPart::Last);
}

void TQmPrinter::PrintAllPart(TPrintPart Part)
{
    if (d->FMode == pmWindows) {
        // While a part is open, Whole must not begin a second document: PrintPartWindows adds
        // these pages to the open one and then ends it.
        if (Part == TPrintPart::Whole && !d->FWindowsPartOpen)
            d->PrintAllWindows();
        else
            d->PrintPartWindows(Part);
        return;
    }
    // First gives false/true, Middle true/true, Last true/false and Whole false/false.
    const bool continues = Part == TPrintPart::Middle || Part == TPrintPart::Last;
    const bool continuedLater = Part == TPrintPart::First || Part == TPrintPart::Middle;
    d->QueueFast(d->FTitle, 0, d->FPages.size(), continues, continuedLater);
}

void TQmPrinter::AbortPrintInParts()
{
    // Does nothing unless a Windows-mode part is open; queued Fast jobs are not touched.
    d->AbortOpenPart();
}

bool TQmPrinter::Impl::PrintPageFast(int PageNo)
{
    // A page the document does not hold prints nothing.
    if (!Q.HasPage(PageNo))
        return false;
    // Page numbers start at 1 and indexes at 0, so page 3 is queued as first 2, count 1.
    QueueFast(FTitle + "Page " + std::to_string(PageNo), static_cast<std::size_t>(PageNo - 1), 1, false, false);
    return true;
}

void TQmPrinter::PrintThreadTerminate(TComponent*)
{
    d->FSpooler->Terminate();
}

void TQmPrinter::WaitForPrinting()
{
    d->FSpooler->WaitForPrinting();
}

void TQmPrinter::StopSpooler()
{
    d->FSpooler->Stop();
}

bool TQmPrinter::Printing() const
{
    return d->FSpooler->Printing();
}

void TQmPrinter::CancelPrinting()
{
    d->FSpooler->CancelJob();
}

void TQmPrinter::CancelAllPrinting()
{
    d->FSpooler->CancelAll();
}

void TQmPrinter::PausePrinting()
{
    d->FSpooler->Pause();
}

void TQmPrinter::RestorePrinting()
{
    d->FSpooler->Restore();
}

const std::vector<TPrintJobResult>& TQmPrinter::JobResults() const
{
    return d->FSpooler->JobResults();
}

void TQmPrinter::ClearJobResults()
{
    d->FSpooler->ClearJobResults();
}

void TQmPrinter::SetPageSentObserver(std::function<void(const TPrintJobResult& SoFar, int Pages)> Observer)
{
    d->FSpooler->SetPageObserver(std::move(Observer));
}

TQmPrintTray* TQmPrinter::PrintTray() const
{
    return d->FSpooler->Tray();
}
