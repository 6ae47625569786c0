// Built with KVO_IMPORT: every class below comes from the carrier module's exports.
#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include "kvolib/kvosync.h"
#include "kvolib/kvothread.h"
#include "kvolib/kvohandle.h"

using namespace _Kvo;

namespace {

// Atomic because the timer callback runs on a thread of the system's pool.
std::atomic<int> g_fired{0};
VOID CALLBACK Fire(PVOID event, BOOLEAN)
{
    ++g_fired;
    ::SetEvent((HANDLE)event);
}
UINT Triple(LPVOID p) { return 3 * (UINT)(UINT_PTR)p; }

TEST(CarrierExports, SynchronisationClasses)
{
    CEvent event(FALSE, TRUE);
    CMutex mutex;
    CSemaphore semaphore(0, 3);
    CCriticalSection section;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_TRUE(semaphore.Unlock());
    CSyncObject* objects[] = {&event, &semaphore};
    CMultiLock multi(objects, 2);
    // Unlock raised the semaphore's count from 0 to 1 while the event is still unset, so waiting
    // for either object reports index 1.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, multi.Lock(0, FALSE, 0));
    EXPECT_TRUE(section.Lock(0));
    EXPECT_TRUE(section.Unlock());
    event.SetEvent();
    EXPECT_TRUE(event.Lock(0));
}

TEST(CarrierExports, ThreadsAndTimerQueue)
{
    CThread thread(&Triple, (LPVOID)5);
    // The object must outlive its thread, because its handle is waited on and asked for the exit
    // code, 3 * 5 = 15.
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 5000));
    DWORD code = 0;
    ::GetExitCodeThread(thread, &code);
    EXPECT_EQ(15u, code);

    CWinThread* loop = new CWinThread();
    ASSERT_TRUE(loop->CreateThread());  // ends at once and deletes itself

    CTimerQueue queue;
    CHandle timer;
    HANDLE done = ::CreateEventW(NULL, FALSE, FALSE, NULL);
    ASSERT_TRUE(queue.CreateTimer(timer, &Fire, done, 1));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, 5000));
    // The result is not checked, because the callback may still be returning and the system then
    // reports the deletion as pending. The holder is emptied in either case.
    queue.DeleteTimer(timer);
    EXPECT_FALSE(timer.IsValid());
    ::CloseHandle(done);
}

}  // namespace
