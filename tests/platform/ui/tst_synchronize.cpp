// Work handed from worker threads to the main thread: where it runs, that the worker
// waits, that errors come back to the worker, and that the main thread can wait for a
// worker without a deadlock.
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Synchronize.h"
#include "platform/ui/TScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A worker still blocked after this long is a deadlock. Its stack refers to the test's, so
// the run cannot go on safely: stop it with a clear message rather than hang.
void AbortWhenDeadlocked(bool ended)
{
    if (!ended) {
        std::fprintf(stderr, "worker still blocked in Synchronize after 10 s\n");
        std::abort();
    }
}

// Runs a worker and waits for it the way the main thread of a host must: answering its
// Synchronize calls meanwhile.
template <class Work>
void RunWorker(Work work, bool throughEventLoop = false)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        WakeMainThread();
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) {
        if (throughEventLoop)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        else
            CheckSynchronize(50);
    }
    AbortWhenDeadlocked(done);
    worker.join();
}

TEST(SynchronizeTest, OnTheMainThreadRunsAtOnce)
{
    ASSERT_TRUE(IsMainThread());
    bool ran = false;
    Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(CheckSynchronize());
}

TEST(SynchronizeTest, WorkerCallRunsOnTheMainThreadAndWaits)
{
    for (bool throughEventLoop : {false, true}) {
        QThread* ranOn = nullptr;
        bool workerSawResult = false;
        bool workerIsMain = true;
        RunWorker(
            [&] {
                workerIsMain = IsMainThread();
                int value = 0;
                Synchronize([&] {
                    QThread::msleep(30);  // the worker must still be waiting after this
                    ranOn = QThread::currentThread();
                    value = 42;
                });
                workerSawResult = value == 42;
            },
            throughEventLoop);
        EXPECT_FALSE(workerIsMain);
        EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
        EXPECT_TRUE(workerSawResult);
    }
}

TEST(SynchronizeTest, ExceptionComesBackToTheWorker)
{
    std::string caught;
    RunWorker([&] {
        try {
            Synchronize([] { throw EPrinterError("The printing has beeing canceled"); });
        } catch (const EPrinterError& error) {
            caught = error.what();
        }
    });
    EXPECT_EQ(caught, "The printing has beeing canceled");
}

TEST(SynchronizeTest, ManyWorkersAreServedOneCallAtATime)
{
    constexpr int workers = 4;
    constexpr int callsEach = 50;
    int counter = 0;  // touched only on the main thread, so it needs no lock
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            for (int call = 0; call < callsEach; ++call)
                Synchronize([&] { ++counter; });
            ++finished;
            WakeMainThread();
        });
    QElapsedTimer clock;
    clock.start();
    while (finished < workers && clock.elapsed() < 10000)
        CheckSynchronize(50);
    AbortWhenDeadlocked(finished == workers);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, workers * callsEach);
}

TEST(SynchronizeTest, CheckSynchronizeOffTheMainThreadIsRefused)
{
    bool refused = false;
    std::thread worker([&] {
        try {
            CheckSynchronize();
        } catch (const EInvalidOperation&) {
            refused = true;
        }
    });
    worker.join();
    EXPECT_TRUE(refused);
}

// Records on which thread each request was answered.
class ThreadRecordingAnswerer : public TScriptedAnswerer {
public:
    TDialogAnswer Answer(const TDialogRequest& request) override
    {
        answeredOn.push_back(QThread::currentThread());
        return TScriptedAnswerer::Answer(request);
    }
    std::vector<QThread*> answeredOn;
};

TEST(SynchronizeTest, WorkerMessageBoxIsAnsweredOnTheMainThread)
{
    auto answerer = std::make_shared<ThreadRecordingAnswerer>();
    TScopedAnswerer scope(answerer);
    answerer->Push(IDRETRY);
    answerer->Push(IDCANCEL);

    std::vector<int> answers;
    std::string typed = "1";
    bool confirmed = true;
    RunWorker([&] {
        for (int ask = 0; ask < 3; ++ask)
            answers.push_back(MessageBox(
                "The printer is turned off. Solve the problem and retry.", "QmPrint", MB_RETRYCANCEL | MB_ICONERROR));
        confirmed = InputQuery("Page change", "Enter the page number you wish to go to:", typed);
    });
    EXPECT_EQ(answers, (std::vector<int>{IDRETRY, IDCANCEL, IDCANCEL}));
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(typed, "1");

    const auto records = answerer->Requests();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Request.Text, "The printer is turned off. Solve the problem and retry.");
    EXPECT_EQ(records[0].Request.Type, mtError);
    EXPECT_TRUE(records[2].Defaulted);
    for (QThread* thread : answerer->answeredOn)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

}  // namespace
