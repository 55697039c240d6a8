#pragma once

// The Fast spooler of one TQmPrinter as the page engine sees it. The spooler layer
// implements it (one owner of the worker, the tray and the printing state); the engine only
// hands it jobs and forwards the component's spooler operations.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQmPrinter;
class TQmPrintTray;
struct TPrintJobResult;

class TFastSpooler {
public:
    // Told after every page a worker has sent, on that worker's thread (thread-safe, must not
    // throw): the job so far and the pages it sends in all, copies included.
    using TPageObserver = std::function<void(const TPrintJobResult& soFar, int pages)>;

    virtual ~TFastSpooler() = default;

    // Queues `count` pages of the printer's document from `first` (0-based) as a job named
    // `title`, starting a worker and its tray when none is running. A job that `continues`
    // the one queued before it adds its pages to that job's on the port, and prints nothing
    // when that job did not complete; a job `continuedLater` leaves its port open for the
    // job that continues it (a file port then replaces its target after the print's last
    // job only). Main thread.
    virtual void Queue(std::string title, std::size_t first, std::size_t count, bool continues, bool continuedLater)
        = 0;
    // A worker is running or has jobs waiting.
    virtual bool Printing() const = 0;
    // Waits until nothing prints any more, serving the worker's main-thread calls.
    virtual void WaitForPrinting() = 0;
    // Stops the worker after its current page, waits for it and removes the tray.
    virtual void Stop() = 0;
    // Ends a worker that has finished (or is told to) and removes its tray.
    virtual void Terminate() = 0;
    // The process-wide pause and cancel requests. Each is one lock-free store, so they may
    // be called from any thread and from a signal handler.
    virtual void CancelJob() = 0;
    virtual void CancelAll() = 0;
    virtual void Pause() = 0;
    virtual void Restore() = 0;
    // How each job ended, oldest first (main thread).
    virtual const std::vector<TPrintJobResult>& JobResults() const = 0;
    virtual void ClearJobResults() = 0;
    // The notification-area icon while printing; null otherwise.
    virtual TQmPrintTray* Tray() const = 0;
    // An empty function removes the observer.
    virtual void SetPageObserver(TPageObserver observer) = 0;
};

// Made by the spooler layer for every printer.
std::unique_ptr<TFastSpooler> CreateFastSpooler(TQmPrinter& printer);
