#pragma once

// Running a call on the main thread and waiting for it, for worker threads that must touch
// windows or ask the operator.
//
// With a QCoreApplication, a worker's call runs as soon as the main thread's event loop
// turns (a queued call on the application object) or the main thread calls
// CheckSynchronize, whichever comes first. Without one, only CheckSynchronize runs queued
// calls: the host's main thread must call it. Either way, a main thread that waits for a
// worker to end must wait in a CheckSynchronize loop, not in a plain join, or a worker
// blocked in Synchronize never ends:
//
//     while (!workerDone) CheckSynchronize(50);
//     worker.join();

#include "platform/core/Export.h"

#include <functional>

QMPRINT_PUBLIC_BEGIN

// Whether the calling thread is the main thread: the thread of the QCoreApplication when
// one exists, otherwise the thread that loaded the library.
bool IsMainThread();

// Runs fn on the main thread and returns when it has run. On the main thread fn runs at
// once. An exception thrown by fn is rethrown here, in the calling thread.
void Synchronize(std::function<void()> fn);

// Main thread only (EInvalidOperation otherwise): runs the calls queued by Synchronize,
// first waiting up to timeoutMs for one to arrive when none is queued. Returns whether it
// ran any. Without a time-out and with no call queued it costs one atomic load, so a long
// run on the main thread may call it per record and keep its workers from waiting.
bool CheckSynchronize(int timeoutMs = 0);

// Wakes a main thread waiting in CheckSynchronize before its time-out (a worker that ends
// calls it so the main thread's wait loop sees that at once).
void WakeMainThread();

QMPRINT_PUBLIC_END
