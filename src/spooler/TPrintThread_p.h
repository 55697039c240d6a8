#pragma once

// The Fast-mode spooler worker of one TQmPrinter: a thread that prints the jobs of its queue
// one after another, page by page and line by line, checks the port before every page, asks
// the operator (Retry/Cancel) about printer problems on the main thread, and honours the
// process-wide pause and cancel requests. It ends when its queue is empty; its spooler then
// ends it on the main thread.
//
// Lifetime: the printer's spooler (TPrinterJobQueue) owns its worker and deletes it on the
// main thread once it has ended. Destroying the printer waits until the worker has printed
// its queue, or, when the operator chose to abort the printings, stops it after its current
// page.
//
// Each finished job's result goes to the spooler on the main thread; a failed page is shown
// to the operator, naming the port and the reason, and raises the printer's OnPrinterError.

#include "engine/TFastPageWriter_p.h"
#include "spooler/TPortName_p.h"
#include "spooler/TPrintJob_p.h"
#include "spooler/TPrintPort_p.h"

class TPrinterJobQueue;

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TPrintThread {
public:
    // `previousCompleted`: how the job before this worker's first one ended.
    TPrintThread(TPrinterJobQueue& spooler, bool previousCompleted);
    // Stops the worker after its current page and waits for it (main thread).
    ~TPrintThread();
    TPrintThread(const TPrintThread&) = delete;
    TPrintThread& operator=(const TPrintThread&) = delete;

    // Takes the job and returns true, or leaves it and returns false once the worker has
    // found its queue empty and is ending.
    bool AddJob(std::unique_ptr<TPrintJob>& job);
    // Starts the thread; a running thread is unaffected.
    void Resume();
    // The worker prints no further page after the one it is sending (which still ends and
    // whose port is closed); the jobs left are released unprinted. Any thread.
    void RequestStop();
    // No further part comes while the caller waits for the queue to empty: the worker ends
    // once it has, instead of waiting for one. A job added later lifts it. Any thread.
    void EndWhenIdle();
    bool StopRequested() const { return FStop.load(); }
    // True once Execute has returned (the thread may still be leaving).
    bool Finished() const { return FFinished.load(); }
    // Waits for the thread to end, running its main-thread calls meanwhile (main thread).
    void WaitFor();

    // Called on the main thread after the thread has ended, unless the worker was deleted
    // before.
    std::function<void(TPrintThread*)> OnTerminate;

    // Title of the job being printed; empty when none.
    std::string JobName() const;
    int QueuedJobs() const;

private:
    void Execute();
    bool PrintFast(int PageNo);
    void Ask();
    void SetJobName();
    // Hands the finished job's result to the spooler on the main thread.
    void ReportJob();
    TStatus CheckPort();
    void WaitWhilePaused();
    // Whether this job has been cancelled: the cancel flags are shared by every printer's
    // worker and cleared by whichever ends a job first, so a job that has seen one keeps it.
    bool CancelSeen();
    void TakeFirstJob();  // under FLock
    // Holds an emptied queue open a while for the next part of a print that goes on, so the
    // worker, its tray and a pause pressed between parts last the whole print.
    void AwaitNextPart(std::unique_lock<std::mutex>& lock);  // under FLock
    void Sleep(int ms) const;

    TPrintJob* FJob = nullptr;
    int FAnswer = 0;
    std::string FMessage;
    TPrinterJobQueue& FSpooler;
    std::deque<std::unique_ptr<TPrintJob>> FJobs;
    mutable std::mutex FLock;             // guards FJobs, FJob, FJobName, FEnding
    std::condition_variable FJobArrived;  // a job was added or a stop requested
    std::string FJobName;
    bool FEnding = false;

    std::thread FThread;
    std::atomic<bool> FStop{false};
    bool FEndWhenIdle = false;  // under FLock
    std::atomic<bool> FFinished{false};
    std::shared_ptr<char> FAlive = std::make_shared<char>();  // the end notice checks it still exists

    // State of the job being printed (worker only).
    TPortAddress FAddress;
    std::unique_ptr<TPrintPort> FPort;
    std::unique_ptr<TFastPageWriter> FStream;
    bool FFirstPage = true;
    bool FPreviousCompleted = true;
    std::string FOut;
    TPrintJobResult FResult;
    bool FOperatorAnswered = false;  // the failure was the operator's Cancel to a port problem
    bool FCancelSeen = false;
};
