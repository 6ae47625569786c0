// The automation worker: posts during a job merge into one more run with the newest
// value; a post of 0 wakes it; its priority follows the process's priority class; stop
// reports a job that does not end. The bounded call built on it: the call's result, the
// messages sent to the waiting thread meanwhile, a call that outlasts its wait.
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>
#include "kofadapters/automationworker.h"
#include "kofadapters/boundedcall.h"

namespace {

struct SlowJob {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::mutex lock;
    std::vector<int> values;
    ~SlowJob()
    {
        CloseHandle(release);
        CloseHandle(started);
    }
    HRESULT operator()(int value)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            values.push_back(value);
        }
        SetEvent(started);
        WaitForSingleObject(release, 5000);
        return S_OK;
    }
    std::vector<int> Values()
    {
        std::lock_guard<std::mutex> hold(lock);
        return values;
    }
};

bool WaitRuns(CKof_AutomationWorker& worker, int runs, DWORD timeoutMs = 3000)
{
    DWORD start = GetTickCount();
    while (worker.getRuns() < runs && GetTickCount() - start < timeoutMs)
        Sleep(5);
    return worker.getRuns() >= runs;
}

TEST(KofAutomationWorker, PostsDuringAJobMergeIntoOneRunWithTheLastValue)
{
    SlowJob job;
    CKof_AutomationWorker worker([&job](int value) { return job(value); });
    ASSERT_NE(nullptr, worker.getThread());
    EXPECT_TRUE(worker.post(1));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(job.started, 3000));
    for (int i = 2; i <= 11; ++i)
        worker.post(i * 10);  // ten posts while the first job runs
    SetEvent(job.release);
    ASSERT_TRUE(WaitRuns(worker, 2));
    Sleep(100);
    EXPECT_EQ((std::vector<int>{1, 110}), job.Values());
    EXPECT_EQ(2, worker.getRuns());
    EXPECT_TRUE(worker.stop());
}

TEST(KofAutomationWorker, AZeroPostWakesTheWorker)
{
    std::atomic<int> seen{-1};
    CKof_AutomationWorker worker([&seen](int value) {
        seen = value;
        return S_OK;
    });
    worker.post(0);
    ASSERT_TRUE(WaitRuns(worker, 1));
    EXPECT_EQ(0, seen.load());
}

TEST(KofAutomationWorker, RunsAtMinusSevenInARealTimeProcess)
{
    DWORD before = GetPriorityClass(GetCurrentProcess());
    {
        CKof_AutomationWorker normal([](int) { return S_OK; });
        EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(normal.getThread()));
    }
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS));
    if (GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS) {
        CKof_AutomationWorker realtime([](int) { return S_OK; });
        EXPECT_EQ(-7, GetThreadPriority(realtime.getThread()));
    }
    SetPriorityClass(GetCurrentProcess(), before);
}

TEST(KofAutomationWorker, StopReportsAJobThatDoesNotEnd)
{
    SlowJob* job = new SlowJob;  // kept: the worker's thread may still use it
    auto* worker = new CKof_AutomationWorker([job](int value) { return (*job)(value); });
    worker->post(5);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(job->started, 3000));
    EXPECT_FALSE(worker->stop(50));
    SetEvent(job->release);
    EXPECT_TRUE(worker->stop(3000));
    delete worker;
    delete job;
}

TEST(KofBoundedCall, TheCallRunsOnItsThreadAndMessagesSentMeanwhileAreServed)
{
    CKof_BoundedCall calls;
    DWORD caller = GetCurrentThreadId();
    // The call sends a message to a window of the waiting thread, as an application
    // may while it answers; the waiting thread answers it.
    HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    DWORD ranOn = 0;
    HRESULT hr = calls.run([&]() {
        ranOn = GetCurrentThreadId();
        SetWindowTextW(window, L"sent");  // WM_SETTEXT, sent across threads
        return (HRESULT)0x00000042;
    });
    EXPECT_EQ((HRESULT)0x00000042, hr);
    EXPECT_NE(caller, ranOn);
    wchar_t text[16] = L"";
    GetWindowTextW(window, text, 16);
    EXPECT_STREQ(L"sent", text);
    // A first exception unwinds slowly on a loaded machine: the wait is not what this checks.
    EXPECT_EQ(E_UNEXPECTED, calls.run([]() -> HRESULT { throw 1; }, 30000));
    DestroyWindow(window);
    EXPECT_TRUE(calls.stop());
}

TEST(KofBoundedCall, ACallThatOutlastsItsWaitKeepsTheNextOnesOut)
{
    auto release = std::make_shared<HANDLE>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto* calls = new CKof_BoundedCall;  // kept until its thread ended
    EXPECT_EQ(KOF_E_NO_ANSWER, calls->run([release]() {
        WaitForSingleObject(*release, 10000);
        return S_OK;
    }, 50));
    std::atomic<bool> made{false};
    EXPECT_EQ(KOF_E_NO_ANSWER, calls->run([&made]() {
        made = true;
        return S_OK;
    }, 2000)) << "while the first call waits, no other is made";
    EXPECT_FALSE(made.load());
    // Once the first call has ended, calls are made again.
    SetEvent(*release);
    HRESULT hr = KOF_E_NO_ANSWER;
    for (DWORD start = GetTickCount(); hr == KOF_E_NO_ANSWER && GetTickCount() - start < 5000; Sleep(10))
        hr = calls->run([&made]() {
            made = true;
            return S_OK;
        });
    EXPECT_EQ(S_OK, hr);
    EXPECT_TRUE(made.load());
    bool stopped = calls->stop(3000);
    EXPECT_TRUE(stopped);
    if (stopped)
        delete calls;
}

}  // namespace
