#include <atomic>
#include <thread>
#include "kvotest.h"

using namespace _Kvo;

namespace {

std::atomic<int> g_fired{0};

VOID CALLBACK Fire(PVOID parameter, BOOLEAN)
{
    ++g_fired;
    if (parameter)
        ::SetEvent((HANDLE)parameter);
}

TEST(Handle, EmptyValuesAndClose)
{
    CHandle h;
    EXPECT_EQ(INVALID_HANDLE_VALUE, (HANDLE)h);
    EXPECT_FALSE(h.IsValid());
    EXPECT_TRUE(h.Close());  // nothing to close
    h = (HANDLE)NULL;
    EXPECT_FALSE(h.IsValid());
    HANDLE event = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    h = event;
    EXPECT_TRUE(h.IsValid());
    EXPECT_TRUE(h.Close());
    EXPECT_EQ(INVALID_HANDLE_VALUE, h.m_h);
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(event, &flags));  // closed
}

TEST(Handle, DestructorLeavesTheHandleOpen)
{
    HANDLE event = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    {
        CHandle h;
        h = event;
    }
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(event, &flags));
    ::CloseHandle(event);
}

TEST(TimerQueue, QueueIsCreatedOnFirstTimerAndReused)
{
    CTimerQueue queue;
    EXPECT_FALSE(queue.IsValid());
    HANDLE done = ::CreateEventW(NULL, FALSE, FALSE, NULL);
    CHandle a, b;
    ASSERT_TRUE(queue.CreateTimer(a, &Fire, done, 10));
    HANDLE first = queue.m_h;
    EXPECT_TRUE(queue.IsValid());
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 5000));
    ASSERT_TRUE(queue.CreateTimer(b, &Fire, done, 10));
    EXPECT_EQ(first, queue.m_h);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 5000));
    queue.DeleteTimer(a);
    queue.DeleteTimer(b);
    EXPECT_FALSE(a.IsValid());
    queue.Close();  // Wine may report the deletion as failed
    EXPECT_FALSE(queue.IsValid());
    EXPECT_FALSE(queue.Close());
    ::CloseHandle(done);
}

TEST(TimerQueue, DeleteOnEmptyHolderAndAfterClose)
{
    CTimerQueue queue;
    CHandle empty;
    EXPECT_FALSE(queue.DeleteTimer(empty));
    EXPECT_FALSE(empty.IsValid());

    g_fired = 0;
    CHandle timer;
    ASSERT_TRUE(queue.CreateTimer(timer, &Fire, NULL, 200));
    queue.Close();  // deletes the timer with the queue
    EXPECT_FALSE(queue.DeleteTimer(timer));
    EXPECT_EQ(INVALID_HANDLE_VALUE, timer.m_h);
    ::Sleep(400);
    EXPECT_EQ(0, g_fired.load());
    // a closed queue is made again on the next timer
    HANDLE done = ::CreateEventW(NULL, FALSE, FALSE, NULL);
    ASSERT_TRUE(queue.CreateTimer(timer, &Fire, done, 1));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 5000));
    queue.DeleteTimer(timer);
    ::CloseHandle(done);
}

TEST(TimerQueue, TimerDeletedBeforeItIsDueNeverFires)
{
    // Wine reports the deletion as failed even when it worked: check the effect.
    CTimerQueue queue;
    g_fired = 0;
    CHandle timers[5];
    for (CHandle& t : timers)
        ASSERT_TRUE(queue.CreateTimer(t, &Fire, NULL, 150));
    for (CHandle& t : timers) {
        queue.DeleteTimer(t);
        EXPECT_FALSE(t.IsValid());
    }
    ::Sleep(450);
    EXPECT_EQ(0, g_fired.load());
}

TEST(TimerQueue, TwoThreadsRestartingOneTimerLeaveNoStrayTimer)
{
    // The way the framework restarts its request timer: delete, then create in the
    // same holder. Whatever the interleaving, after the last delete nothing may fire.
    CTimerQueue queue;
    CHandle timer;
    g_fired = 0;
    auto restart = [&] {
        for (int i = 0; i < 200; ++i) {
            queue.DeleteTimer(timer);
            queue.CreateTimer(timer, &Fire, NULL, 1000);
        }
    };
    DWORD start = ::GetTickCount();
    std::thread a(restart), b(restart);
    a.join();
    b.join();
    queue.DeleteTimer(timer);
    DWORD took = ::GetTickCount() - start;
    ::Sleep(200);  // a callback that was running at the last delete has ended
    int atEnd = g_fired.load();
    // A run shorter than the due time deleted every timer before it was due.
    if (took < 800) {
        EXPECT_EQ(0, atEnd);
    }
    // A loaded machine may have let timers fire during the run; after it none may.
    ::Sleep(1300);
    EXPECT_EQ(atEnd, g_fired.load()) << "the run took " << took << " ms";
}

TEST(TimerQueue, HolderThatOutlivesItsQueueIsEmptiedWithoutTheOldTimer)
{
    // Two holders keep their timers across Close; one of them then makes a new queue. The
    // other one's handle belongs to the closed queue: restarting or deleting through it
    // must neither reach the system's timer code nor leave the old timer alive.
    enum { kRestart, kDelete };
    for (int action : {kRestart, kDelete}) {
        SCOPED_TRACE(action == kRestart ? "restart" : "delete");
        CTimerQueue queue;
        g_fired = 0;
        CHandle first, second;
        ASSERT_TRUE(queue.CreateTimer(first, &Fire, NULL, 200));
        ASSERT_TRUE(queue.CreateTimer(second, &Fire, NULL, 200));
        queue.Close();
        EXPECT_TRUE(second.IsValid());  // Close leaves the holders as they are
        HANDLE done = ::CreateEventW(NULL, FALSE, FALSE, NULL);
        ASSERT_TRUE(queue.CreateTimer(first, &Fire, done, 1));
        if (action == kRestart) {
            ASSERT_TRUE(queue.CreateTimer(second, &Fire, NULL, 250));
            EXPECT_TRUE(second.IsValid());
            queue.DeleteTimer(second);
        } else {
            EXPECT_FALSE(queue.DeleteTimer(second));  // nothing was handed to the system
        }
        EXPECT_FALSE(second.IsValid());
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 5000));
        ::Sleep(500);
        EXPECT_EQ(1, g_fired.load());  // only the new timer of the first holder fired
        queue.DeleteTimer(first);
        ::CloseHandle(done);
    }
}

TEST(TimerQueue, ClosingWithWaitReturnsAfterTheRunningCallback)
{
    struct Slow {
        HANDLE entered;
        std::atomic<bool> finished{false};
        static VOID CALLBACK Run(PVOID p, BOOLEAN)
        {
            Slow* self = static_cast<Slow*>(p);
            ::SetEvent(self->entered);
            ::Sleep(300);
            self->finished = true;
        }
    } slow;
    slow.entered = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    CTimerQueue queue;
    CHandle timer;
    ASSERT_TRUE(queue.CreateTimer(timer, &Slow::Run, &slow, 1));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(slow.entered, 5000));
    queue.Close(INVALID_HANDLE_VALUE);
    timer = INVALID_HANDLE_VALUE;  // went with its queue
    EXPECT_TRUE(slow.finished.load());
    EXPECT_FALSE(queue.IsValid());
    ::CloseHandle(slow.entered);
}

}  // namespace
