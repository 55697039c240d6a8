#pragma once

// The Fast spooler of one TQmPrinter as the page engine sees it. The spooler layer
// implements it (one owner of the worker, the tray and the printing state); the engine only
// hands it jobs, each with its settings as a value, and forwards the component's spooler
// operations.

#include "engine/QmPrintTypes.h"
#include "engine/TPage.h"
#include "platform/text/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQmPrinter;
class TQmPrintTray;

// One Fast job as the printer queues it: its pages and every setting that shapes its bytes,
// taken when it is queued, so that the spooler reads nothing of the printer afterwards and
// the host may change the printer or its document at once.
struct TFastJobSettings {
    std::string Title;
    // The document's pages, held jointly with it: the document copies a page before it
    // writes to it again.
    std::vector<std::shared_ptr<const TPage>> Pages;
    TPageSize PageSize = pzLegal;
    std::uint8_t PageLength = 0;
    int Copies = 1;
    TFastFont FastFont;
    std::string FastPort;
    int Lines = 0;  // the printer's LinesPerPage
    bool Transliterate = true;
    TCodePage CodePage = TCodePage::CP437;
    TControlSequences Sequences;
    std::uint8_t PageContinuousJump = 5;
    // Goes on from the job queued before it: its pages follow that job's on the port, and
    // nothing prints when that job did not complete.
    bool Continues = false;
    // A job continues this one: its port stays open for it, and a file port puts the print
    // in the target's place only after the print's last job.
    bool ContinuedLater = false;
};

// The settings of a job of `count` pages of `printer`'s document from `first` (0-based),
// as the printer has them now; pages past the document's end are left out.
TFastJobSettings FastJobSettingsOf(const TQmPrinter& printer, std::string title, std::size_t first, std::size_t count);

class TSpoolerInterface {
public:
    // Told after every page a worker has sent, on that worker's thread (thread-safe, must not
    // throw): the job so far and the pages it sends in all, copies included.
    using TPageObserver = std::function<void(const TPrintJobResult& soFar, int pages)>;

    virtual ~TSpoolerInterface() = default;

    // Queues the job `job`, starting a worker and its tray when none is running. Main thread.
    virtual void Queue(TFastJobSettings job) = 0;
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
std::unique_ptr<TSpoolerInterface> CreateSpooler(TQmPrinter& printer);
