// The adapter's worker: what runs for which event, the repeat of a running motion
// function with the newest values, the 200 ms rule (on the worker's clock seam; the
// 10 ms timer stays real), switching functions, rebuilds against a running function, a
// worker that does not end, and the step trigger.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "testadapter.h"
#include "workerclock.h"

namespace {

using namespace koftest;

std::atomic<LONGLONG> g_now{1000000000000LL};
LONGLONG TestClock() { return g_now.load(); }

void Send(CKof_PluginThread& w, int tx, int ty, int tz)
{
    CKof_Event e(tx, ty, tz, 0, 0, 0, -1, 0);
    w.sendevent(e);
}

class KofWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearCalls();
        g_block = nullptr;
        previousClock = kof::SetWorkerClock(&TestClock);
    }
    void TearDown() override
    {
        kof::SetWorkerClock(previousClock);
        if (g_block != nullptr)
            CloseHandle(g_block);
        g_block = nullptr;
    }
    // A worker whose Pan callback runs and waits for g_block.
    Worker* BlockedInPan()
    {
        g_block = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        Worker* w = new Worker;
        Send(*w, 100, 0, 0);
        EXPECT_EQ(1u, WaitCalls(1).size());
        return w;
    }
    kof::WorkerClock previousClock = nullptr;
};

TEST_F(KofWorker, ASmallMovementIsStoredAsAZeroEventAndRunsNothing)
{
    Worker* w = new Worker;
    CKof_Event e(4, 0, 0, 0, 0, 0, -1, 0);
    w->sendevent(e);
    EXPECT_TRUE(e.isZeroEvent());  // the caller's event is changed too
    Sleep(100);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(1, w->getEventCount());
    EXPECT_TRUE(w->stop());
    delete w;
}

TEST_F(KofWorker, AButtonRunsItsFunctionOnce)
{
    Worker* w = new Worker;
    CKof_Event press(0, 0, 0, 0, 0, 0, 2, 1);
    w->sendevent(press);
    ASSERT_EQ(1u, WaitCalls(1).size());
    Sleep(100);
    auto calls = Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(L"Press", calls[0].function);
    EXPECT_EQ(1, calls[0].type);
    EXPECT_EQ(&g_functions[2], w->getLastFunction());
    delete w;
}

TEST_F(KofWorker, AMotionFunctionRepeatsWithTheNewestEventUntilTheSlotIsStale)
{
    Worker* w = new Worker;
    Send(*w, 100, 0, 0);
    ASSERT_GE(WaitCalls(3).size(), 3u);  // repeated every 10 ms while the event is fresh
    Send(*w, 200, 0, 0);
    bool newest = false;
    for (int i = 0; i < 1000 && !newest; ++i) {
        auto calls = Calls();
        newest = calls.back().a0 == 168;  // 200 mapped: (200 - 60) * 350 / 290
        Sleep(5);
    }
    EXPECT_TRUE(newest);
    for (const Call& c : Calls())
        EXPECT_TRUE(c.function == L"Pan" && c.type == 2 && (c.a0 == 48 || c.a0 == 168));

    g_now += 2000001;  // the stored event is now older than 200 ms
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = Calls().back().type == 0;
        Sleep(5);
    }
    ASSERT_TRUE(ended);
    size_t count = Calls().size();
    Sleep(100);
    auto calls = Calls();
    EXPECT_EQ(count, calls.size());  // nothing runs any more
    int zeros = 0;
    for (const Call& c : calls)
        zeros += c.type == 0;
    EXPECT_EQ(1, zeros);
    delete w;
}

TEST_F(KofWorker, TheSlotAgesOnTheWorkersClock)
{
    Worker* w = new Worker;
    Send(*w, 0, 0, 0);  // a zero event: nothing stored to age
    Send(*w, 100, 0, 0);
    EXPECT_FALSE(w->missing());
    g_now += 2000000;
    EXPECT_FALSE(w->missing());  // exactly 200 ms: still fresh
    g_now += 1;
    EXPECT_TRUE(w->missing());
    g_now -= 10000000;
    EXPECT_FALSE(w->missing());  // a clock that went back counts as fresh
    Send(*w, 0, 0, 0);
    delete w;
}

TEST_F(KofWorker, SwitchingFunctionsEndsTheOldOneFirst)
{
    Worker* w = new Worker;
    Send(*w, 100, 0, 0);
    ASSERT_GE(WaitCalls(2).size(), 2u);
    Send(*w, 0, 0, 150);
    bool zoomed = false;
    for (int i = 0; i < 1000 && !zoomed; ++i) {
        zoomed = Calls().back().function == L"Zoom";
        Sleep(5);
    }
    ASSERT_TRUE(zoomed);
    auto calls = Calls();
    size_t first = 0;
    while (calls[first].function != L"Zoom")
        ++first;
    ASSERT_GE(first, 2u);
    EXPECT_EQ(L"Pan", calls[first - 1].function);
    EXPECT_EQ(0, calls[first - 1].type);  // the zero event, before the new function's first run
    EXPECT_EQ(2, calls[first - 2].type);
    Send(*w, 0, 0, 0);
    delete w;
}

TEST_F(KofWorker, ConfigurationsTakeButtonSetupsFirstAndKnownFunctionsOnly)
{
    Worker* w = new Worker;
    const int axes[6] = {3, 0, 0, 0, 0, 0};
    CKof_FunctionSetup table[] = {
        CKof_FunctionSetup(L"Zoom", 2, 1, axes, kPositive, 10),
        CKof_FunctionSetup(L"Missing", 2, 1, axes, kPositive, 10),
        CKof_FunctionSetup(L"Pan", 2, 2, kPanAxes, kPositive, 0),
    };
    EXPECT_EQ(1, w->setConfiguration(table, sizeof table));
    ASSERT_EQ(3, w->getNumberOfConnections());
    EXPECT_STREQ(L"Press", w->queryFunctionSetup(0)->getName());
    EXPECT_STREQ(L"Zoom", w->queryFunctionSetup(1)->getName());
    EXPECT_EQ(3, w->queryFunctionSetup(1)->getAxis(0));
    EXPECT_STREQ(L"Pan", w->queryFunctionSetup(2)->getName());
    EXPECT_EQ(nullptr, w->queryFunctionSetup(3));
    EXPECT_EQ(1, w->setDefaultConfiguration());
    EXPECT_EQ(3, w->getNumberOfConnections());
    EXPECT_EQ(2, w->queryFunctionSetup(2)->getAxis(0));  // Zoom on Tz again

    EXPECT_EQ(3, w->getNumberOfFunctions());
    EXPECT_EQ(&g_functions[1], w->queryFunction(L"Zoom"));
    EXPECT_EQ(nullptr, w->queryFunction(L"zoom"));  // exact names only
    EXPECT_EQ(&g_functions[2], w->queryFunction(2));
    EXPECT_EQ(nullptr, w->queryFunction(3));
    EXPECT_EQ(nullptr, w->queryFunction(-1));
    EXPECT_EQ(100000, w->calculateTimeout());
    EXPECT_EQ(100, w->getEventRate());
    EXPECT_EQ(350, w->getMaxCapValue());
    EXPECT_EQ(60, w->getMinCapValue());
    delete w;
}

// A configuration applied on another thread waits while a function runs: the
// connections never change under it.
TEST_F(KofWorker, ARebuildWaitsForTheRunningFunction)
{
    Worker* w = BlockedInPan();
    std::atomic<bool> applied{false};
    std::thread apply([&] {
        w->setDefaultConfiguration();
        applied = true;
    });
    Sleep(200);
    EXPECT_FALSE(applied.load());
    SetEvent(g_block);
    apply.join();
    EXPECT_TRUE(applied.load());
    Send(*w, 0, 0, 0);
    delete w;
}

// A callback that does not return: stop reports it, and the object is kept for the
// worker, which ends when the callback returns at last.
TEST_F(KofWorker, StopReportsAWorkerThatDidNotEnd)
{
    Worker* w = BlockedInPan();
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(w->stop());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    SetEvent(g_block);
    EXPECT_TRUE(w->stop());  // ended now
    delete w;                // the memory stays with the abandoned workers
}

TEST(KofTrigger, Defaults)
{
    CTrigger t;
    EXPECT_EQ(100, t.m_eventRate);
    EXPECT_EQ(20000000, t.m_threshold);
    EXPECT_EQ(10000000, t.m_accumulator);
    int fired = 0, first = -1;
    for (int n = 1; n <= 100; ++n)
        if (t.IsTriggered(0)) {
            ++fired;
            if (first < 0)
                first = n;
        }
    EXPECT_EQ(10, first);  // half a period after the reset
    EXPECT_EQ(5, fired);   // 5 a second at the low end
    t.ResetTrigger();
    fired = 0;
    for (int n = 0; n < 100; ++n)
        fired += t.IsTriggered(-400);
    EXPECT_EQ(100, fired);  // on every event at the high end
}

TEST(KofTrigger, RatesAndInputsBeyondTheRange)
{
    CTrigger t;
    t.SetRepeatRate(-1, 10);  // absolute values
    EXPECT_EQ(1, t.m_minRate);
    EXPECT_EQ(400000, t.m_threshold);
    auto count = [&](LONGLONG input) {
        t.ResetTrigger();
        int fired = 0;
        for (int n = 0; n < 100; ++n)
            fired += t.IsTriggered(input);
        return fired;
    };
    EXPECT_EQ(1, count(0));
    EXPECT_EQ(10, count(400));
    EXPECT_EQ(19, count(800));  // no upper limit
    t.SetInputRange(100, 500);
    EXPECT_EQ(count(0), count(100));  // raised to the minimum
    t.ZeroTrigger();
    EXPECT_EQ(0, t.m_accumulator);
    t.SetEventRate(50);
    EXPECT_EQ(t.m_threshold / 2, t.m_accumulator);
}

}  // namespace
