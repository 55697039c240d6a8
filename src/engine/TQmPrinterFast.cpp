// Fast mode: handing pages to the background spooler and controlling it.
#include "engine/QmPrint.h"

#include "platform/text/CodePage.h"
#include "fast/TFastPageStream.h"
#include "spooler/TPrintJob_p.h"
#include "spooler/TPrintSpooler_p.h"
#include "spooler/TPrintThread_p.h"
#include "spooler/TQmPrintTray.h"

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
    TPrintThread::Queue(*this, TPrintJob::FromPrinter(*this, FTitle, 0, FPages.size()), Owner());
}

bool TQmPrinter::PrintPageFast(int PageNo)
{
    // A page the document does not hold prints nothing.
    if (PageNo < 1 || static_cast<std::size_t>(PageNo) > FPages.size())
        return false;
    TPrintThread::Queue(*this,
                        TPrintJob::FromPrinter(*this, FTitle + "Page " + std::to_string(PageNo),
                                               static_cast<std::size_t>(PageNo - 1), 1),
                        this);
    return true;
}

void TQmPrinter::PrintThreadTerminate(TComponent*)
{
    // Taken off first, so that an end notice arriving while we wait finds nothing to end.
    if (TPrintThread* worker = FPrintThread) {
        FPrintThread = nullptr;
        worker->WaitFor();
        delete worker;
    }
    FPrinting = false;
    if (TQmPrintTray* tray = FPrintTray) {
        FPrintTray = nullptr;
        delete tray;
    }
}

void TQmPrinter::WaitForPrinting()
{
    TPrintThread::WaitForPrinting(*this);
}

void TQmPrinter::StopSpooler()
{
    if (FPrintThread)
        FPrintThread->RequestStop();
    if (FPrintThread || FPrintTray || FPrinting)
        PrintThreadTerminate(nullptr);
}

void TQmPrinter::CancelPrinting()
{
    TPrintSpooler::SetCancelJobFlag(true);
}

void TQmPrinter::CancelAllPrinting()
{
    TPrintSpooler::SetCancelAllFlag(true);
}

void TQmPrinter::PausePrinting()
{
    TPrintSpooler::SetPausedFlag(true);
}

void TQmPrinter::RestorePrinting()
{
    TPrintSpooler::SetPausedFlag(false);
}
