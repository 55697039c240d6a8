#include "spooler/TPrinterJobQueue_p.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Synchronize.h"
#include "spooler/TPrintJob_p.h"
#include "spooler/TPrintThread_p.h"
#include "spooler/TQmPrintTray.h"
#include "spooler/TSpoolerGlobals_p.h"

#include <QCoreApplication>

std::unique_ptr<TSpoolerInterface> CreateSpooler(TQmPrinter& printer)
{
    return std::make_unique<TPrinterJobQueue>(printer);
}

TPrinterJobQueue::TPrinterJobQueue(TQmPrinter& printer) : FPrinter(printer) {}

TPrinterJobQueue::~TPrinterJobQueue()
{
    Stop();
    // A print whose last job never came: its port goes without putting anything in place.
    FOpenPrint.reset();
}

void TPrinterJobQueue::Queue(TFastJobSettings settings)
{
    std::unique_ptr<TPrintJob> job = TPrintJob::FromSettings(std::move(settings));
    if (FPrinting && (!FWorker || !FWorker->AddJob(job))) {
        // The worker has taken its last job and is leaving: let it end now, then start anew.
        Terminate();
    }
    if (!FPrinting) {
        FPrinting = true;
        FWorker = std::make_unique<TPrintThread>(*this, FLastCompleted);
        FTray = std::make_unique<TQmPrintTray>(nullptr, &FPrinter);
        FTray->SetSpooler(this);
        TSpoolerGlobals::ResetFlags();
        FWorker->AddJob(job);
    }
    FWorker->OnTerminate = [this](TPrintThread* ended) {
        if (FWorker.get() == ended)
            Terminate();
    };
    FWorker->Resume();
}

void TPrinterJobQueue::WaitForPrinting()
{
    // The parts of a print are queued on this thread, so none comes while it waits here.
    if (FWorker)
        FWorker->EndWhenIdle();
    while (FPrinting) {
        CheckSynchronize(20);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        // Without an event loop the end notice is never delivered: end the worker here.
        if (FPrinting && (!FWorker || FWorker->Finished()))
            Terminate();
    }
}

void TPrinterJobQueue::Stop()
{
    if (FWorker)
        FWorker->RequestStop();
    if (FWorker || FTray || FPrinting)
        Terminate();
}

void TPrinterJobQueue::Terminate()
{
    // Taken off first, so that an end notice arriving while we wait finds nothing to end.
    if (std::unique_ptr<TPrintThread> worker = std::move(FWorker))
        worker->WaitFor();
    FPrinting = false;
    FTray.reset();
}

void TPrinterJobQueue::CancelJob()
{
    TSpoolerGlobals::SetCancelJobFlag(true);
}

void TPrinterJobQueue::CancelAll()
{
    TSpoolerGlobals::SetCancelAllFlag(true);
}

void TPrinterJobQueue::Pause()
{
    TSpoolerGlobals::SetPausedFlag(true);
}

void TPrinterJobQueue::Restore()
{
    TSpoolerGlobals::SetPausedFlag(false);
}

void TPrinterJobQueue::SetPageObserver(TPageObserver observer)
{
    std::lock_guard lock(FObserverLock);
    FPageObserver = observer ? std::make_shared<TPageObserver>(std::move(observer)) : nullptr;
}

void TPrinterJobQueue::PageSent(const TPrintJobResult& soFar, int pages)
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

std::string TPrinterJobQueue::JobName() const
{
    // The worker of this printer names its own job; two printers print different ones.
    return FWorker ? FWorker->JobName() : std::string();
}

void TPrinterJobQueue::ShowJob(bool none, const std::string& name)
{
    if (!FTray)
        return;
    FTray->SetTip(none ? std::string() : TSpoolerGlobals::PausedFlag() ? "Paused: " + name : "Printing: " + name);
}

void TPrinterJobQueue::JobEnded(const TPrintJobResult& result, bool tell)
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

void TPrinterJobQueue::KeepOpenPrint(std::unique_ptr<TPrintPort> port, std::string fastPort)
{
    std::unique_ptr<TPrintPort> previous;
    {
        std::lock_guard lock(FOpenPrintLock);
        previous = std::move(FOpenPrint);
        FOpenPrint = std::move(port);
        FOpenPrintPort = std::move(fastPort);
    }
}

std::unique_ptr<TPrintPort> TPrinterJobQueue::TakeOpenPrint(std::string& fastPort)
{
    std::lock_guard lock(FOpenPrintLock);
    fastPort = std::move(FOpenPrintPort);
    FOpenPrintPort.clear();
    return std::move(FOpenPrint);
}
