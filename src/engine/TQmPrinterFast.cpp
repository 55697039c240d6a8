// Fast mode: handing pages to the background spooler and controlling it.
#include "engine/QmPrint.h"

#include "platform/text/CodePage.h"
#include "spooler/TPrintJob.h"
#include "spooler/TPrintSpooler.h"
#include "spooler/TPrintThread.h"
#include "spooler/TQmPrintTray.h"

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
