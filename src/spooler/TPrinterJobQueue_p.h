#pragma once

// The spooler of one TQmPrinter: the one owner of its Fast worker, its tray icon and its
// printing state. It queues the printer's jobs, waits for them, stops the worker, and keeps
// how each job ended. The worker and the tray talk to it, never to the printer's fields.

#include "engine/QmPrint.h"
#include "engine/TSpoolerInterface_p.h"
#include "spooler/TPrintPort_p.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TPrintThread;
class TQmPrintTray;

class TPrinterJobQueue final : public TSpoolerInterface {
public:
    explicit TPrinterJobQueue(TQmPrinter& printer);
    // Stops a worker that is still running (main thread).
    ~TPrinterJobQueue() override;
    TPrinterJobQueue(const TPrinterJobQueue&) = delete;
    TPrinterJobQueue& operator=(const TPrinterJobQueue&) = delete;

    void Queue(TFastJobSettings job) override;
    bool Printing() const override { return FPrinting; }
    void WaitForPrinting() override;
    void Stop() override;
    void Terminate() override;
    void CancelJob() override;
    void CancelAll() override;
    void Pause() override;
    void Restore() override;
    const std::vector<TPrintJobResult>& JobResults() const override { return FJobResults; }
    void ClearJobResults() override { FJobResults.clear(); }
    TQmPrintTray* Tray() const override { return FTray.get(); }
    void SetPageObserver(TPageObserver observer) override;

    // --- The worker's side --------------------------------------------------------------
    // Title of the job the worker prints; the process-wide one when there is no worker.
    std::string JobName() const;
    // Shows the job being printed in the tray's tip (main thread).
    void ShowJob(bool none, const std::string& name);
    // Keeps a finished job's result; a failure is shown to the operator (unless `tell` is
    // false: the operator has just cancelled it) and raises the printer's OnPrinterError.
    // Main thread.
    void JobEnded(const TPrintJobResult& result, bool tell);
    // Worker thread: hands a sent page to the page observer.
    void PageSent(const TPrintJobResult& soFar, int pages);
    // Worker threads: the port of a print whose next job is still to come, kept between its
    // jobs (and its workers). Taking it leaves none; a kept port that no job takes is
    // dropped with the spooler, which leaves its target as it was.
    void KeepOpenPrint(std::unique_ptr<TPrintPort> port, std::string fastPort);
    std::unique_ptr<TPrintPort> TakeOpenPrint(std::string& fastPort);

private:
    TQmPrinter& FPrinter;
    std::unique_ptr<TPrintThread> FWorker;
    std::unique_ptr<TQmPrintTray> FTray;
    bool FPrinting = false;
    bool FLastCompleted = true;  // how the last job ended, for a job that continues it
    std::vector<TPrintJobResult> FJobResults;
    mutable std::mutex FObserverLock;
    std::shared_ptr<TPageObserver> FPageObserver;  // under FObserverLock
    std::mutex FOpenPrintLock;
    std::unique_ptr<TPrintPort> FOpenPrint;  // under FOpenPrintLock
    std::string FOpenPrintPort;
};
