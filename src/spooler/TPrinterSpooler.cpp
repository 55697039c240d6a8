#include "spooler/TPrinterSpooler_p.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Synchronize.h"
#include "spooler/TPrintJob_p.h"
#include "spooler/TPrintSpooler_p.h"
#include "spooler/TPrintThread_p.h"
#include "spooler/TQmPrintTray.h"

#include <QCoreApplication>

std::unique_ptr<TFastSpooler> CreateFastSpooler(TQmPrinter& printer)
{
    return std::make_unique<TPrinterSpooler>(printer);
}

TPrinterSpooler::TPrinterSpooler(TQmPrinter& printer) : FPrinter(printer) {}

TPrinterSpooler::~TPrinterSpooler()
{
    Stop();
    // A print whose last job never came: its port goes without putting anything in place.
    FOpenPrint.reset();
}

void TPrinterSpooler::Queue(
    std::string title, std::size_t first, std::size_t count, bool continues, bool continuedLater)
{
    std::unique_ptr<TPrintJob> job = TPrintJob::FromPrinter(FPrinter, std::move(title), first, count);
    job->Continues = continues;
    job->ContinuedLater = continuedLater;
    if (FPrinting && (!FWorker || !FWorker->AddJob(job))) {
        // The worker has taken its last job and is leaving: let it end now, then start anew.
        Terminate();
    }
    if (!FPrinting) {
        FPrinting = true;
        FWorker = std::make_unique<TPrintThread>(*this, FLastCompleted);
        FTray = std::make_unique<TQmPrintTray>(nullptr, &FPrinter);
        FTray->SetSpooler(this);
        TPrintSpooler::ResetFlags();
        FWorker->AddJob(job);
    }
    FWorker->OnTerminate = [this](TPrintThread* ended) {
        if (FWorker.get() == ended)
            Terminate();
    };
    FWorker->Resume();
}

void TPrinterSpooler::WaitForPrinting()
{
    while (FPrinting) {
        CheckSynchronize(20);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        // Without an event loop the end notice is never delivered: end the worker here.
        if (FPrinting && (!FWorker || FWorker->Finished()))
            Terminate();
    }
}

void TPrinterSpooler::Stop()
{
    if (FWorker)
        FWorker->RequestStop();
    if (FWorker || FTray || FPrinting)
        Terminate();
}

void TPrinterSpooler::Terminate()
{
    // Taken off first, so that an end notice arriving while we wait finds nothing to end.
    if (std::unique_ptr<TPrintThread> worker = std::move(FWorker))
        worker->WaitFor();
    FPrinting = false;
    FTray.reset();
}

void TPrinterSpooler::CancelJob()
{
    TPrintSpooler::SetCancelJobFlag(true);
}

void TPrinterSpooler::CancelAll()
{
    TPrintSpooler::SetCancelAllFlag(true);
}

void TPrinterSpooler::Pause()
{
    TPrintSpooler::SetPausedFlag(true);
}

void TPrinterSpooler::Restore()
{
    TPrintSpooler::SetPausedFlag(false);
}

void TPrinterSpooler::SetPageObserver(TPageObserver observer)
{
    std::lock_guard lock(FObserverLock);
    FPageObserver = observer ? std::make_shared<TPageObserver>(std::move(observer)) : nullptr;
}

void TPrinterSpooler::PageSent(const TPrintJobResult& soFar, int pages)
{
    std::shared_ptr<TPageObserver> current;
    {
        std::lock_guard lock(FObserverLock);
        current = FPageObserver;
    }
    if (current) {
        try {
            (*current)(soFar, pages);
        } catch (...) {
        }
    }
}

std::string TPrinterSpooler::JobName() const
{
    // The worker of this printer names its own job; two printers print different ones.
    return FWorker ? FWorker->JobName() : std::string();
}

void TPrinterSpooler::ShowJob(bool none, const std::string& name)
{
    if (!FTray)
        return;
    FTray->SetTip(none ? std::string() : TPrintSpooler::PausedFlag() ? "Paused: " + name : "Printing: " + name);
}

void TPrinterSpooler::JobEnded(const TPrintJobResult& result, bool tell)
{
    FJobResults.push_back(result);
    FLastCompleted = result.Completed();
    if (!result.Failed)
        return;
    // The operator learns what went wrong where; an operator who has just cancelled a
    // printer problem knows already.
    if (tell) {
        try {
            MessageDlg(result.Error, mtError, {mbOK});
        } catch (...) {
        }
    }
    if (FPrinter.OnPrinterError) {
        try {
            FPrinter.OnPrinterError(&FPrinter);
        } catch (...) {
        }
    }
}

void TPrinterSpooler::KeepOpenPrint(std::unique_ptr<TPrintPort> port, std::string fastPort)
{
    std::unique_ptr<TPrintPort> previous;
    {
        std::lock_guard lock(FOpenPrintLock);
        previous = std::move(FOpenPrint);
        FOpenPrint = std::move(port);
        FOpenPrintPort = std::move(fastPort);
    }
}

std::unique_ptr<TPrintPort> TPrinterSpooler::TakeOpenPrint(std::string& fastPort)
{
    std::lock_guard lock(FOpenPrintLock);
    fastPort = std::move(FOpenPrintPort);
    FOpenPrintPort.clear();
    return std::move(FOpenPrint);
}
