#pragma once

// The open end of a FastPort: opened once per page, written with whole lines, closed after
// the page end. A job keeps one port object for all its pages and copies, and a print of
// several jobs one for all its jobs, so that a file keeps the whole print and a CUPS queue
// gets one job for it. Every failure raises
// EPrinterError with the reason; Abandon never raises.

#include "spooler/TPortName_p.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

class TPrintPort {
public:
    virtual ~TPrintPort() = default;

    // The first page of a job replaces a file's content; every later page is appended.
    virtual void OpenPage(bool firstPageOfJob) = 0;
    // Writes all of `bytes`; a port that accepts nothing for the spooler's write time-out
    // fails.
    virtual void Write(std::string_view bytes) = 0;
    // Sends what the port may still hold (a file port gathers its lines): the worker calls
    // it before it holds for a pause, so what has arrived is exactly the lines sent, and
    // between pages at the end of a job that a later one continues.
    virtual void Flush() {}
    // Closes the page. A device gets what is held; a job's file, which nobody reads before
    // the job's end, goes on gathering into large writes. Raises when a write fails.
    virtual void ClosePage() = 0;
    // Closes without sending what is held, after a failure; never raises.
    virtual void Abandon() {}
    // After the job's last page: `completed` is false when the job was cancelled or failed.
    // Raises when what the job sent cannot be kept (a file that cannot take its target's
    // place at the end): the job is then lost and has failed.
    virtual void EndJob(bool completed) = 0;
};

// Raises EPrinterError for a name that names no port. A device waiting for a reader gives
// up when `stop` becomes true.
std::unique_ptr<TPrintPort> CreatePrintPort(
    const TPortAddress& address, const std::string& jobTitle, const std::atomic<bool>* stop = nullptr);
