/*
 * Checks the wrappers for Windows synchronization objects and the two lock classes that acquire
 * them, CSingleLock for one object and CMultiLock for several. Both locks remember what they hold
 * and release it on Unlock or in their destructor. The tests therefore look at the object
 * afterwards, from a second thread where a mutex is involved, because its owner could lock it
 * again anyway. Timeouts of 0 turn a wait into a query of the present state.
 */
#include <thread>
#include "kvotest.h"

using namespace _Kvo;

namespace {

TEST(SyncObjects, MutexAbandonedByItsOwnerCountsAsLockedAndIsReleased)
{
    CMutex mutex;
    std::thread owner([&] { ASSERT_TRUE(mutex.Lock(INFINITE)); });  // ends holding it
    owner.join();
    {
        CSingleLock lock(&mutex);
        EXPECT_TRUE(lock.Lock(1000));
        EXPECT_TRUE(lock.IsLocked());
    }  // released here
    DWORD r = 0;
    // WAIT_OBJECT_0 proves two things: the mutex was free, and it had been released properly,
    // since another abandonment would give WAIT_ABANDONED. The thread that acquired it must also
    // release it.
    std::thread other([&] { r = ::WaitForSingleObject(mutex, 1000); if (r == WAIT_OBJECT_0) ::ReleaseMutex(mutex); });
    other.join();
    EXPECT_EQ(WAIT_OBJECT_0, r);
}

TEST(SyncObjects, MultiLockTakesAnAbandonedMutexAndReleasesIt)
{
    CMutex mutex;
    // Stays unsignalled throughout, so only the mutex at index 1 can end the wait.
    CEvent never(FALSE, TRUE);
    std::thread owner([&] { ASSERT_TRUE(mutex.Lock(INFINITE)); });
    owner.join();
    CSyncObject* objects[] = {&never, &mutex};
    {
        CMultiLock lock(objects, 2);
        // The result carries the index of the abandoned object, here 1. Such a wait does grant
        // ownership, so the held flag must be set or the destructor would not release the mutex.
        EXPECT_EQ(WAIT_ABANDONED_0 + 1, lock.Lock(1000, FALSE, 0));
        EXPECT_FALSE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(1));
    }
    DWORD r = 0;
    std::thread other([&] { r = ::WaitForSingleObject(mutex, 1000); if (r == WAIT_OBJECT_0) ::ReleaseMutex(mutex); });
    other.join();
    EXPECT_EQ(WAIT_OBJECT_0, r);
}

TEST(SyncObjects, CriticalSectionLockIgnoresTheTimeout)
{
    CCriticalSection section;
    // Tells this thread that the section is really held before it tries to enter.
    HANDLE entered = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    std::thread holder([&] {
        section.Lock();
        ::SetEvent(entered);
        ::Sleep(200);
        section.Unlock();
    });
    ::WaitForSingleObject(entered, INFINITE);
    DWORD start = ::GetTickCount();
    EXPECT_TRUE(section.Lock(0));  // waits for the holder despite the timeout of 0
    // The holder sleeps for 200 ms; the lower bound of 100 allows for this thread starting its
    // clock a little late.
    EXPECT_GE(::GetTickCount() - start, 100u);
    EXPECT_TRUE(section.Unlock());
    holder.join();
    ::CloseHandle(entered);
    EXPECT_EQ(NULL, section.m_hObject);
}

TEST(SyncObjects, EventUnlockLeavesTheEventAsItWas)
{
    for (BOOL signalled : {FALSE, TRUE}) {
        CEvent event(signalled, TRUE);
        // The -1 is still there after Unlock, which shows that an event reports no previous count.
        LONG previous = -1;
        EXPECT_TRUE(event.Unlock());
        EXPECT_TRUE(event.Unlock(1, &previous));
        EXPECT_EQ(-1, previous);
        EXPECT_EQ(signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT, ::WaitForSingleObject(event, 0));
    }
}

TEST(SyncObjects, EventSetResetAndAutoReset)
{
    CEvent manual(FALSE, TRUE);
    EXPECT_FALSE(manual.Lock(0));
    EXPECT_TRUE(manual.SetEvent());
    EXPECT_TRUE(manual.Lock(0));
    // A manual reset event stays signalled after a successful wait, so it passes again. The
    // automatic one below is used up by its first wait.
    EXPECT_TRUE(manual.Lock(0));
    EXPECT_TRUE(manual.ResetEvent());
    EXPECT_FALSE(manual.Lock(0));
    CEvent automatic;  // not signalled, auto reset
    automatic.SetEvent();
    EXPECT_TRUE(automatic.Lock(0));
    EXPECT_FALSE(automatic.Lock(0));
}

TEST(SyncObjects, SemaphoreUnlockReleasesExactlyOneCount)
{
    CSemaphore semaphore(0, 5);
    EXPECT_TRUE(semaphore.Unlock());
    LONG previous = -1;
    // The previous count is 1, and this call raises it to 2. Exactly two locks then succeed and
    // the third times out.
    EXPECT_TRUE(semaphore.Unlock(1, &previous));
    EXPECT_EQ(1, previous);  // the first Unlock released one
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
    CSemaphore full;  // 1 of 1
    EXPECT_FALSE(full.Unlock());  // above the maximum
}

TEST(SyncObjects, NamedObjectsOfTheBuildWidthAreShared)
{
    CEvent a(FALSE, TRUE, KT("KvoLibTestNamedEvent"));
    // The second constructor gets the same kernel object by its name, so a signal set through a is
    // seen through b.
    CEvent b(FALSE, TRUE, KT("KvoLibTestNamedEvent"));
    ASSERT_NE(nullptr, a.m_hObject);
    a.SetEvent();
    EXPECT_TRUE(b.Lock(0));
    // Opening by the wide name must succeed in both builds, so the name has to reach the system as
    // the same text.
    HANDLE byName = ::OpenEventW(SYNCHRONIZE, FALSE, L"KvoLibTestNamedEvent");
    EXPECT_NE(nullptr, byName);
    if (byName) ::CloseHandle(byName);
}

TEST(SingleLock, UnlockOfNothingHeldIsTrueAndTheDestructorReleases)
{
    CMutex mutex;
    CSingleLock idle(&mutex);
    EXPECT_FALSE(idle.IsLocked());
    EXPECT_TRUE(idle.Unlock());
    {
        // TRUE acquires the mutex in the constructor; the idle lock above was built without it and
        // holds nothing.
        CSingleLock held(&mutex, TRUE);
        EXPECT_TRUE(held.IsLocked());
        EXPECT_EQ(mutex.m_hObject, held.m_hObject);
    }
    DWORD r = 0;
    std::thread other([&] { r = ::WaitForSingleObject(mutex, 0); if (r == WAIT_OBJECT_0) ::ReleaseMutex(mutex); });
    other.join();
    EXPECT_EQ(WAIT_OBJECT_0, r);
}

TEST(SingleLock, TimeoutLeavesItUnlocked)
{
    CEvent event(FALSE, TRUE);
    CSingleLock lock(&event);
    EXPECT_FALSE(lock.Lock(10));
    EXPECT_FALSE(lock.IsLocked());
}

TEST(MultiLock, AnyAndAllOverFewAndManyObjects)
{
    // The counts lie on both sides of 8, the most handles that fit the array inside the lock
    // object. From 9 on a separate array is used.
    for (int count : {2, 8, 9, 20}) {
        SCOPED_TRACE(count);
        std::vector<CEvent*> events;
        std::vector<CSyncObject*> objects;
        for (int i = 0; i < count; ++i) {
            // Manual reset matters here: the last event stays signalled after the first wait and
            // still counts in the later wait for all.
            events.push_back(new CEvent(FALSE, TRUE));
            objects.push_back(events.back());
        }
        {
            CMultiLock lock(objects.data(), count);
            EXPECT_EQ(count > 8, lock.m_pHandleArray != lock.m_hPreallocated);
            // any: one signalled object
            events[count - 1]->SetEvent();
            // The result gives the index of the signalled object, for example WAIT_OBJECT_0 + 19
            // with 20 objects, and only that one is marked as locked.
            EXPECT_EQ(WAIT_OBJECT_0 + count - 1, lock.Lock(0, FALSE, 0));
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(i == count - 1, lock.IsLocked(i) != FALSE);
            EXPECT_TRUE(lock.Unlock());
            // all: not yet
            EXPECT_EQ((DWORD)WAIT_TIMEOUT, lock.Lock(0, TRUE, 0));
            for (CEvent* e : events)
                e->SetEvent();
            EXPECT_EQ(WAIT_OBJECT_0, lock.Lock(0, TRUE, 0));
            for (int i = 0; i < count; ++i)
                EXPECT_TRUE(lock.IsLocked(i));
        }
        // The events are deleted only after the inner scope has ended, because the destructor of
        // the lock still works on them.
        for (CEvent* e : events)
            delete e;
    }
}

TEST(MultiLock, TimeoutSetsNoFlagAndUnlockReleasesNothing)
{
    CSemaphore a(0, 2), b(0, 2);
    CSyncObject* objects[] = {&a, &b};
    CMultiLock lock(objects, 2);
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, lock.Lock(20, FALSE, 0));
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_FALSE(lock.IsLocked(1));
    // With nothing held, the plain Unlock succeeds, but the form with a count reports failure.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.Unlock(1, NULL));  // nothing held
    EXPECT_FALSE(a.Lock(0));  // no count was released
}

TEST(MultiLock, QueuedMessageEndsTheWaitWithAWakeMask)
{
    // A message left over from earlier would end the wait before the posted one is tested.
    kvotest::DrainQueue();
    CEvent a(FALSE, TRUE), b(FALSE, TRUE);
    CSyncObject* objects[] = {&a, &b};
    CMultiLock lock(objects, 2);
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_USER + 5, 0, 0);
    // The index 2 is one past the two handles and means that input arrived. No object was
    // acquired, so no flag is set.
    EXPECT_EQ(WAIT_OBJECT_0 + 2, lock.Lock(2000, FALSE, QS_ALLINPUT));
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_FALSE(lock.IsLocked(1));
    // without a wake mask the message does not count
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, lock.Lock(20, FALSE, 0));
    kvotest::DrainQueue();
}

TEST(MultiLock, SemaphoreCountsReleasedByUnlockWithCount)
{
    CSemaphore a(1, 5), b(1, 5);
    CSyncObject* objects[] = {&a, &b};
    CMultiLock lock(objects, 2);
    EXPECT_EQ(WAIT_OBJECT_0, lock.Lock(0, TRUE, 0));
    LONG previous = -1;
    // The wait took the single count of each semaphore, down to 0. Unlock then releases 2 on each,
    // so two rounds of locks pass and one more fails.
    EXPECT_TRUE(lock.Unlock(2, &previous));
    EXPECT_FALSE(lock.IsLocked(0));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(a.Lock(0));
        EXPECT_TRUE(b.Lock(0));
    }
    EXPECT_FALSE(a.Lock(0));
}

}  // namespace
