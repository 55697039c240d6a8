#include "spooler/TPrintThread_p.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Synchronize.h"
#include "spooler/TPortStatus_p.h"
#include "spooler/TPrinterJobQueue_p.h"
#include "spooler/TSpoolerGlobals_p.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <signal.h>

#include <chrono>

TPrintThread::TPrintThread(TPrinterJobQueue& spooler, bool previousCompleted)
    : FSpooler(spooler),
      FPreviousCompleted(previousCompleted)
{
}

TPrintThread::~TPrintThread()
{
    if (FThread.joinable()) {
        RequestStop();
        WaitFor();
    }
    FAlive.reset();
}

bool TPrintThread::AddJob(std::unique_ptr<TPrintJob>& job)
{
    std::lock_guard lock(FLock);
    if (FEnding)
        return false;
    FJobs.push_back(std::move(job));
    FEndWhenIdle = false;
    FJobArrived.notify_all();
    return true;
}

void TPrintThread::EndWhenIdle()
{
    {
        std::lock_guard lock(FLock);
        FEndWhenIdle = true;
    }
    FJobArrived.notify_all();
}

void TPrintThread::RequestStop()
{
    {
        // Under the lock, so that a worker about to wait for a part cannot miss it.
        std::lock_guard lock(FLock);
        FStop.store(true);
    }
    FJobArrived.notify_all();
}

void TPrintThread::AwaitNextPart(std::unique_lock<std::mutex>& lock)
{
    const auto done = [this] { return !FJobs.empty() || FStop.load() || FEndWhenIdle; };
    if (!done())
        FJobArrived.wait_for(lock, std::chrono::milliseconds(TSpoolerGlobals::Timing().NextPartMs), done);
}

void TPrintThread::Resume()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

void TPrintThread::WaitFor()
{
    if (!FThread.joinable())
        return;
    if (FThread.get_id() == std::this_thread::get_id())
        return;
    while (!FFinished.load()) {
        if (IsMainThread())
            CheckSynchronize(20);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FThread.join();
}

std::string TPrintThread::JobName() const
{
    std::lock_guard lock(FLock);
    return FJobName;
}

int TPrintThread::QueuedJobs() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FJobs.size());
}

void TPrintThread::TakeFirstJob()
{
    FJob = FJobs.empty() ? nullptr : FJobs.front().get();
    FJobName = FJob ? FJob->Title : std::string();
    // Decided under the same lock as AddJob: a job either arrives before this point and is
    // printed, or finds the worker ending and starts a new one.
    if (!FJob)
        FEnding = true;
    TSpoolerGlobals::SetCurrentJobName(FJobName);
}

void TPrintThread::Sleep(int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!FStop.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < 20 ? ms : 20));
}

void TPrintThread::WaitWhilePaused()
{
    while (TSpoolerGlobals::PausedFlag() && !CancelSeen() && !FStop.load())
        Sleep(TSpoolerGlobals::Timing().PausePollMs);
}

bool TPrintThread::CancelSeen()
{
    if (!FCancelSeen && TSpoolerGlobals::Cancelling())
        FCancelSeen = true;
    return FCancelSeen;
}

void TPrintThread::Ask()
{
    try {
        FAnswer = MessageBox(FMessage, "Error", MB_RETRYCANCEL | MB_ICONERROR);
    } catch (...) {
        FAnswer = IDCANCEL;
    }
}

void TPrintThread::SetJobName()
{
    std::string name;
    bool none;
    {
        std::lock_guard lock(FLock);
        none = FJob == nullptr;
        name = FJobName;
    }
    TPrinterJobQueue* spooler = &FSpooler;
    try {
        // The pause is read where the tray's Paused command sets it and its tip, on the main
        // thread: read here, a pause coming before this call runs would be undone by a
        // "Printing" tip while the worker holds.
        Synchronize([spooler, none, &name] { spooler->ShowJob(none, name); });
    } catch (...) {
    }
}

void TPrintThread::ReportJob()
{
    TPrinterJobQueue* spooler = &FSpooler;
    const TPrintJobResult& result = FResult;
    const bool tell = result.Failed && !FOperatorAnswered;
    try {
        Synchronize([spooler, &result, tell] { spooler->JobEnded(result, tell); });
    } catch (...) {
    }
}

TStatus TPrintThread::CheckPort()
{
    if (!FAddress.Checked())
        return TStatus::OnLine;
    int attempt = 1;
    while (true) {
        if (FStop.load())
            return TStatus::Unknown;  // the component is going away: there is nobody to ask
        TPortCheck check;
        try {
            check = PortStatusSource()->Check(FAddress);
        } catch (...) {
            check = {};
        }
        const TStatus status = check.Status;
        if (status == TStatus::OnLine)
            return status;
        if (attempt < 6) {
            ++attempt;
            Sleep(TSpoolerGlobals::Timing().PortRetryMs);
            continue;
        }
        attempt = 1;
        // The operator's sentence stays as it is; what the queue said of itself follows it,
        // then the port, or the reason it could not be asked, which names the port.
        FMessage = StatusMessage(status) + (check.State.empty() ? "" : "\n\n" + check.State) + "\n\n"
            + (check.Reason.empty() ? "Port: " + DescribePort(FAddress) : check.Reason);
        Ask();
        if (FAnswer == IDCANCEL) {
            FResult.Error = FMessage;
            FOperatorAnswered = true;
            return status;
        }
    }
}

bool TPrintThread::PrintFast(int PageNo)
{
    WaitWhilePaused();
    // A cancel that ended the pause (or came before the page) begins no page.
    if (CancelSeen() || FStop.load())
        return false;
    if (CheckPort() != TStatus::OnLine)
        return false;
    bool result = true;
    try {
        const TPage& page = *FJob->Pages.at(static_cast<std::size_t>(PageNo - 1));
        if (!FPort)
            FPort = CreatePrintPort(FAddress, FJob->Title, &FStop);
        if (!FStream)
            FStream = CreateFastPageWriter(FJob->Format());
        FPort->OpenPage(FFirstPage);
        FFirstPage = false;
        FOut.clear();
        FStream->PageStart(page, FOut);
        FPort->Write(FOut);
        if (CheckPort() != TStatus::OnLine)
            throw EPrinterError("The printing has beeing canceled");
        // Every line up to and including the job's last usable one.
        const int lines = FStream->LineCount(page);
        int line = 1;
        for (; line <= lines && !CancelSeen(); ++line) {
            FOut.clear();
            FStream->Line(line, FOut);
            FPort->Write(FOut);
            // One look at the flag decides both: a pause coming between a look that skips the
            // flush and the hold would keep the lines sent so far in the port for the whole pause.
            if (TSpoolerGlobals::PausedFlag()) {
                FPort->Flush();
                WaitWhilePaused();
            }
        }
        // A cancel that lands after the printer's reset, before any line, ends nothing: a page
        // end would eject a blank sheet.
        if (line == 1 && CancelSeen()) {
            FPort->ClosePage();
            return false;
        }
        FOut.clear();
        FStream->PageEnd(FOut);
        FPort->Write(FOut);
        FPort->ClosePage();
    } catch (const std::exception& e) {
        result = false;
        // A port given up on because of a cancel or the printer going away (a FIFO whose
        // reader is not there yet) is part of the cancel, not a fault.
        if (FResult.Error.empty() && !FStop.load() && !CancelSeen())
            FResult.Error = e.what();
        if (FPort)
            FPort->Abandon();
    } catch (...) {
        result = false;
        if (FPort)
            FPort->Abandon();
    }
    return result;
}

void TPrintThread::Execute()
{
    // A port whose reader goes away must fail with EPIPE, not end the host with SIGPIPE.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    try {
        {
            std::lock_guard lock(FLock);
            TakeFirstJob();
        }
        SetJobName();
        WaitWhilePaused();
        while (FJob) {
            FAddress = ResolvePortName(FJob->FastPort);
            FFirstPage = !FJob->Continues;
            // The rest of a print that stopped is not printed after the gap.
            const bool skip = FJob->Continues && !FPreviousCompleted;
            {
                // A print left open goes on in this job; one that no job continues (a new
                // print began, or the next part names another port) is dropped unfinished.
                std::string openPort;
                std::unique_ptr<TPrintPort> open = FSpooler.TakeOpenPrint(openPort);
                if (open && FJob->Continues && !skip && openPort == FJob->FastPort)
                    FPort = std::move(open);
            }
            FResult = TPrintJobResult{};
            FResult.Title = FJob->Title;
            FResult.Port = FJob->FastPort;
            FOperatorAnswered = false;
            FCancelSeen = false;
            bool ok = true;
            const int pages = static_cast<int>(FJob->Pages.size());
            FResult.Pages = pages;
            FResult.Copies = FJob->Copies;
            for (int copy = 0; copy < FJob->Copies && !skip; ++copy)
                for (int p = 1; p <= pages; ++p)
                    if (!CancelSeen() && !FStop.load() && ok) {
                        ok = PrintFast(p);
                        ++(ok ? FResult.PagesSent : FResult.PagesFailed);
                        if (ok)
                            FSpooler.PageSent(FResult, pages * FJob->Copies);
                    }
            // A page given up because the printer is going away is a cancel, not a fault.
            FResult.Failed = !ok && !FResult.Error.empty();
            if (!FResult.Failed)
                FResult.PagesFailed = 0;
            // A cancel seen on the last page's lines cut it short although every page went out.
            FResult.Cancelled = !FResult.Failed
                && (FCancelSeen || FResult.PagesSent < pages * (FJob->Copies > 0 ? FJob->Copies : 0));
            if (FPort && FJob->ContinuedLater && FResult.Completed()) {
                // The print goes on in the next job; its file takes the target's place after
                // the print's last job. What this job's pages left gathered in the port is
                // written first, so that a full disk fails the job that filled it.
                try {
                    FPort->Flush();
                    FSpooler.KeepOpenPrint(std::move(FPort), FJob->FastPort);
                } catch (const std::exception& e) {
                    FResult.Failed = true;
                    FResult.Error = e.what();
                    FPort->Abandon();
                    try {
                        FPort->EndJob(false);
                    } catch (...) {
                    }
                }
            } else if (FPort) {
                try {
                    FPort->EndJob(!FResult.Failed && !FResult.Cancelled);
                } catch (const std::exception& e) {
                    // What the job sent did not reach its target: the job has failed.
                    FResult.Failed = true;
                    FResult.Cancelled = false;
                    FResult.Error = e.what();
                }
            }
            FPort.reset();
            FStream.reset();
            FPreviousCompleted = FResult.Completed();
            const bool goesOn = FJob->ContinuedLater && FPreviousCompleted;
            TSpoolerGlobals::NotifyJobFinished(FResult);
            ReportJob();
            TSpoolerGlobals::SetCancelJobFlag(false);
            {
                std::unique_lock lock(FLock);
                FJobs.pop_front();  // releases the job and its hold on the pages
                FJob = nullptr;
                if (goesOn)
                    AwaitNextPart(lock);
                TakeFirstJob();
            }
            SetJobName();
        }
    } catch (...) {
        // Nothing leaves the worker: a failure here ends it like an empty queue.
        std::lock_guard lock(FLock);
        FJob = nullptr;
        FJobs.clear();
        FEnding = true;
    }
    TSpoolerGlobals::SetCurrentJobName(std::string());

    // The end notice runs on the main thread, and only while this worker still exists.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        std::weak_ptr<char> alive = FAlive;
        TPrintThread* self = this;
        QMetaObject::invokeMethod(
            app,
            [alive, self] {
                if (alive.lock() && self->OnTerminate)
                    self->OnTerminate(self);
            },
            Qt::QueuedConnection);
    }
    FFinished.store(true);  // from here on the main thread may delete this object
    WakeMainThread();
}
