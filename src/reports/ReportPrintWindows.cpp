#include "reports/ReportPrintWindows_p.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Synchronize.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace qmprint::detail {

namespace {

// The spooler's worker lasts the whole print, so a part costs little: a few hundred pages
// let it print each part while the next is laid out, and the bytes bound a report of wide
// lines as the pages bound one of narrow lines.
constexpr std::size_t DefaultWindowPages = 250;
constexpr std::size_t DefaultWindowBytes = std::size_t{16} << 20;
std::size_t windowPages = DefaultWindowPages;
std::size_t windowBytes = DefaultWindowBytes;

// The prints in windows under way, by printer. Main thread only, as the reports are.
std::vector<TReportPrintWindows*>& Running()
{
    static std::vector<TReportPrintWindows*> running;
    return running;
}

std::size_t PageBytes(const TPage& page)
{
    return page.Items.capacity() * sizeof(TWrite) + page.TextBytes();
}

}  // namespace

TReportPrintWindows::TReportPrintWindows(TQmPrinter& printer)
    : FPrinter(printer),
      // Copies of a print in parts would come out one part at a time, not collated.
      FInParts(printer.Copies() == 1),
      FResultsBefore(printer.JobResults().size())
{
    Running().push_back(this);
}

TReportPrintWindows::~TReportPrintWindows()
{
    std::erase(Running(), this);
    // A run that left without Finish (it raised) leaves no half print open.
    if (FParts > 0)
        FPrinter.AbortPrintInParts();
}

TReportPrintWindows* TReportPrintWindows::Of(const TQmPrinter& printer)
{
    for (TReportPrintWindows* windows : Running())
        if (&windows->FPrinter == &printer)
            return windows;
    return nullptr;
}

std::size_t TReportPrintWindows::WindowPages()
{
    return windowPages;
}

std::size_t TReportPrintWindows::WindowBytes()
{
    return windowBytes;
}

void TReportPrintWindows::SetWindowLimits(std::size_t pages, std::size_t bytes)
{
    windowPages = pages > 0 ? pages : DefaultWindowPages;
    windowBytes = bytes > 0 ? bytes : DefaultWindowBytes;
}

bool TReportPrintWindows::NextPage(const std::function<bool()>& cancelled)
{
    const std::size_t pages = FPrinter.PageCount();
    if (!FInParts || pages == 0)
        return false;
    // The worker waits on this thread at each part's start and end; served a page at a time
    // it prints the part before while this one is laid out, instead of taking turns.
    CheckSynchronize();
    FBytes += PageBytes(FPrinter.Page(pages - 1));
    if (pages < windowPages && FBytes < windowBytes)
        return false;
    try {
        FPrinter.PrintAllPart(FParts == 0 ? TPrintPart::First : TPrintPart::Middle);
    } catch (...) {
        // The platform printer has dropped the document; Finish tells why.
        FFailure = std::current_exception();
        FParts = 0;
        throw;
    }
    ++FParts;
    FBytes = 0;
    WaitForSpooler(cancelled);
    if (PartStopped())
        throw EPrinterError("The printing has beeing canceled");
    FPrinter.StartDoc();
    return true;
}

void TReportPrintWindows::Finish(bool laidOut)
{
    if (FFailure)
        std::rethrow_exception(FFailure);
    if (FParts == 0) {
        FPrinter.PrintAll();
        return;
    }
    FParts = 0;
    if (laidOut)
        FPrinter.PrintAllPart(TPrintPart::Last);
    else
        FPrinter.AbortPrintInParts();
}

void TReportPrintWindows::WaitForSpooler(const std::function<bool()>& cancelled)
{
    if (FPrinter.Mode() != pmFast)
        return;
    // The part just queued may wait while the one before prints, no more. An idle spooler
    // has nothing to wait for, whatever the results say (a host may clear them).
    auto ended = [this] {
        return FPrinter.JobResults().size() - std::min(FResultsBefore, FPrinter.JobResults().size());
    };
    while (FParts > ended() + 1 && FPrinter.Printing() && !PartStopped() && !cancelled()) {
        CheckSynchronize(20);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}

bool TReportPrintWindows::PartStopped() const
{
    const std::vector<TPrintJobResult>& results = FPrinter.JobResults();
    for (std::size_t i = FResultsBefore; i < results.size(); ++i)
        if (!results[i].Completed())
            return true;
    return false;
}

}  // namespace qmprint::detail
