#pragma once

// The printing state every Fast worker of the process shares: pause and cancel requests
// written by the main thread (trays, components, hosts) and polled by every worker, the
// title of the job being printed, and the spooler's waits.

#include <functional>
#include <string>

struct TPrintJobResult;

namespace TSpoolerGlobals {

// Stop the job being printed; each worker clears it after its job, a new worker at start.
bool CancelJobFlag();
void SetCancelJobFlag(bool value);
// Stop every job; cleared only when a new worker starts.
bool CancelAllFlag();
void SetCancelAllFlag(bool value);
// Hold printing at the end of the current line.
bool PausedFlag();
void SetPausedFlag(bool value);
// Either cancel request.
bool Cancelling();
// What a new worker does first: clears the three flags.
void ResetFlags();

// Title of the job a worker took last (empty once that worker has none).
std::string CurrentJobName();
void SetCurrentJobName(const std::string& name);

// Told about every job a worker has finished, on that worker's thread (so it must be
// thread-safe and must not throw): how many pages went out and why a page failed. Fast
// printing reports nothing to the host otherwise. An empty function removes it.
using TJobObserver = std::function<void(const TPrintJobResult&)>;
void SetJobObserver(TJobObserver observer);
void NotifyJobFinished(const TPrintJobResult& result);

// The spooler's waits, in milliseconds. Hosts keep the defaults; tests shorten them.
struct TTiming {
    int PausePollMs = 100;       // how often a held worker looks at the flags again
    int PortRetryMs = 500;       // between two polls of a port that reports a problem
    int WriteTimeoutMs = 30000;  // a port that accepts no byte for this long fails the page
    int NextPartMs = 250;        // how long a worker whose print goes on waits for the next part
};
TTiming Timing();
void SetTiming(const TTiming& timing);

}  // namespace TSpoolerGlobals
