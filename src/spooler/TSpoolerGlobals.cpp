/*
 * Holds the process-wide printing state behind free functions: three atomic flags that need no
 * lock, and a job title, an observer and the waits, each behind its own mutex. Getters return
 * values copied under the lock, so no caller keeps a reference into state that another thread may
 * rewrite.
 */
#include "spooler/TSpoolerGlobals_p.h"

#include "spooler/TPrintJob_p.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<bool> cancelJob{false};
std::atomic<bool> cancelAll{false};
std::atomic<bool> paused{false};

std::mutex& NameMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::string& Name()
{
    static std::string name;
    return name;
}

std::mutex observerMutex;
std::shared_ptr<TSpoolerGlobals::TJobObserver> observer;

std::mutex timingMutex;
TSpoolerGlobals::TTiming timing;

}  // namespace

namespace TSpoolerGlobals {

bool CancelJobFlag()
{
    return cancelJob.load();
}
void SetCancelJobFlag(bool value)
{
    cancelJob.store(value);
}
bool CancelAllFlag()
{
    return cancelAll.load();
}
void SetCancelAllFlag(bool value)
{
    cancelAll.store(value);
}
bool PausedFlag()
{
    return paused.load();
}
void SetPausedFlag(bool value)
{
    paused.store(value);
}
bool Cancelling()
{
    return cancelJob.load() || cancelAll.load();
}

void ResetFlags()
{
    cancelJob.store(false);
    paused.store(false);
    cancelAll.store(false);
}

std::string CurrentJobName()
{
    std::lock_guard lock(NameMutex());
    return Name();
}

void SetCurrentJobName(const std::string& name)
{
    std::lock_guard lock(NameMutex());
    Name() = name;
}

void SetJobObserver(TJobObserver value)
{
    std::lock_guard lock(observerMutex);
    // An empty function becomes a null pointer, which is what NotifyJobFinished tests before it
    // calls.
    observer = value ? std::make_shared<TJobObserver>(std::move(value)) : nullptr;
}

void NotifyJobFinished(const TPrintJobResult& result)
{
    // The pointer is copied under the lock but called outside it, so an observer may itself call
    // SetJobObserver, and one replaced meanwhile lives until its call returns.
    std::shared_ptr<TJobObserver> current;
    {
        std::lock_guard lock(observerMutex);
        current = observer;
    }
    if (current) {
        try {
            (*current)(result);
        } catch (...) {
        }
    }
}

TTiming Timing()
{
    std::lock_guard lock(timingMutex);
    return timing;
}

void SetTiming(const TTiming& value)
{
    std::lock_guard lock(timingMutex);
    timing = value;
}

}  // namespace TSpoolerGlobals
