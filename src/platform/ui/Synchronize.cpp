#include "platform/ui/Synchronize.h"

#include "platform/core/Exceptions.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Without a QCoreApplication the main thread is the one that loaded the library, which
// for a host linking it is the thread that runs main().
const std::thread::id loadingThread = std::this_thread::get_id();

struct TQueuedCall {
    std::function<void()> Fn;
    std::exception_ptr Error;
    bool Done = false;
};

struct TCallQueue {
    std::mutex Mutex;
    std::condition_variable Arrived;   // the main thread waits on it in CheckSynchronize
    std::condition_variable Finished;  // the workers wait on it in Synchronize
    std::deque<std::shared_ptr<TQueuedCall>> Calls;
    bool WakeUp = false;
    // Raised with each call queued, so that a main thread serving calls between records or
    // pages pays one load, not the mutex, while no worker waits.
    std::atomic<int> Pending{0};
};

TCallQueue& Queue()
{
    static TCallQueue queue;
    return queue;
}

void Run(TQueuedCall& call)
{
    try {
        call.Fn();
    } catch (...) {
        call.Error = std::current_exception();
    }
}

bool RunQueuedCalls()
{
    TCallQueue& queue = Queue();
    bool ranAny = false;
    while (true) {
        std::shared_ptr<TQueuedCall> call;
        {
            std::lock_guard lock(queue.Mutex);
            if (queue.Calls.empty())
                break;
            call = std::move(queue.Calls.front());
            queue.Calls.pop_front();
            queue.Pending.fetch_sub(1, std::memory_order_relaxed);
        }
        // Outside the lock: the call may open a modal dialog whose event loop runs
        // the calls of other workers meanwhile.
        Run(*call);
        ranAny = true;
        {
            std::lock_guard lock(queue.Mutex);
            call->Done = true;
        }
        queue.Finished.notify_all();
    }
    return ranAny;
}

}  // namespace

bool IsMainThread()
{
    if (const QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == loadingThread;
}

void Synchronize(std::function<void()> fn)
{
    if (!fn)
        return;
    if (IsMainThread()) {
        fn();
        return;
    }
    TCallQueue& queue = Queue();
    auto call = std::make_shared<TQueuedCall>();
    call->Fn = std::move(fn);
    {
        std::lock_guard lock(queue.Mutex);
        queue.Calls.push_back(call);
        queue.Pending.fetch_add(1, std::memory_order_release);
    }
    queue.Arrived.notify_all();
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { RunQueuedCalls(); }, Qt::QueuedConnection);

    std::exception_ptr error;
    {
        std::unique_lock lock(queue.Mutex);
        queue.Finished.wait(lock, [&] { return call->Done; });
        // Taken out under the lock, so the exception is owned by this thread alone.
        error = std::move(call->Error);
    }
    if (error)
        std::rethrow_exception(error);
}

bool CheckSynchronize(int timeoutMs)
{
    if (!IsMainThread())
        throw EInvalidOperation("CheckSynchronize must be called from the main thread");
    TCallQueue& queue = Queue();
    if (timeoutMs > 0) {
        std::unique_lock lock(queue.Mutex);
        queue.Arrived.wait_for(
            lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue.Calls.empty() || queue.WakeUp; });
        queue.WakeUp = false;
    } else if (queue.Pending.load(std::memory_order_acquire) == 0) {
        return false;
    }
    return RunQueuedCalls();
}

void WakeMainThread()
{
    TCallQueue& queue = Queue();
    {
        std::lock_guard lock(queue.Mutex);
        queue.WakeUp = true;
    }
    queue.Arrived.notify_all();
}
