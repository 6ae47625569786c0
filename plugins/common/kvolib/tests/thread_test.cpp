/*
 * Starts real Win32 threads through CThread and CWinThread and checks their exit codes,
 * suspension, self-deletion and idle work, then runs WaitWithMessages on the test's own thread.
 * Progress on another thread is observed through waits on handles and through atomics, with time
 * limits, so a hang ends as a failure. A CThread or CWinThread that the test itself owns has
 * m_bAutoDelete cleared before the thread is created. The WaitWithMessages tests use the test
 * thread's own message queue and drain it first, so that leftovers of earlier tests cannot change
 * the result.
 */
#include <atomic>
#include <thread>
#include "kvotest.h"

using namespace _Kvo;

namespace {

std::atomic<int> g_deleted{0};

class CountedThread : public CThread {
public:
    using CThread::CThread;
    ~CountedThread() override { ++g_deleted; }
};

TEST(Thread, WithoutFunctionExitsWithZeroAndDeletesItself)
{
    g_deleted = 0;
    CountedThread* t = new CountedThread();
    HANDLE h = NULL;
    // Suspended so that the handle can be duplicated while the object surely exists. Once resumed,
    // the thread may delete the object at any moment, so t is not touched again and the duplicate
    // serves the wait and the exit code.
    ASSERT_TRUE(t->CreateThread(CREATE_SUSPENDED));
    ::DuplicateHandle(::GetCurrentProcess(), t->m_hThread, ::GetCurrentProcess(), &h, 0, FALSE, DUPLICATE_SAME_ACCESS);
    t->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(h, 5000));
    // Starts at a value other than the expected 0, so a failed query cannot pass.
    DWORD code = 99;
    ::GetExitCodeThread(h, &code);
    EXPECT_EQ(0u, code);
    // The handle is signalled when the thread ends, so a count of 1 here means the object was
    // deleted before that.
    EXPECT_EQ(1, g_deleted.load());
    ::CloseHandle(h);
}

UINT Doubler(LPVOID p) { return 2 * (UINT)(UINT_PTR)p; }

TEST(Thread, SuspendedUntilResumedAndFunctionResultIsTheExitCode)
{
    CThread t(&Doubler, (LPVOID)21);
    // The object lives on the stack, so it must not delete itself when the thread ends.
    t.m_bAutoDelete = FALSE;
    ASSERT_TRUE(t.CreateThread(CREATE_SUSPENDED));
    EXPECT_NE(0u, t.m_nThreadID);
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(t, 100));
    // ResumeThread returns the suspend count from before the call, which is 1 for a thread created
    // suspended.
    EXPECT_EQ(1u, t.ResumeThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t, 5000));
    DWORD code = 0;
    ::GetExitCodeThread(t, &code);
    // The parameter 21 travels inside the pointer, and Doubler returns 2 * 21 = 42.
    EXPECT_EQ(42u, code);
    EXPECT_TRUE(t.Close());
    EXPECT_EQ(NULL, t.m_hThread);
    CThread* none = NULL;
    EXPECT_EQ(NULL, (HANDLE)*none);
}

TEST(Thread, PriorityCalls)
{
    CThread t;
    t.m_bAutoDelete = FALSE;
    // Held suspended so that the thread cannot end before its priority is set and read back.
    ASSERT_TRUE(t.CreateThread(CREATE_SUSPENDED));
    EXPECT_TRUE(t.SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, t.GetThreadPriority());
    EXPECT_TRUE(t.SetThreadPriorityBoost(TRUE));
    t.ResumeThread();
    ::WaitForSingleObject(t, 5000);
}

// A message-loop thread that records what it saw.
class LoopThread : public CWinThread {
public:
    BOOL init = TRUE;
    std::atomic<int> idleStarts{0};
    std::atomic<int> dispatched{0};
    HWND window = NULL;
    // Manual-reset, so it stays signalled after a wait. The object owns it, so the thread must
    // have ended before the object goes.
    HANDLE ready = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    ~LoopThread() override { ::CloseHandle(ready); }

protected:
    BOOL InitInstance() override
    {
        ::PeekMessageW(&m_msgCur, NULL, 0, 0, PM_NOREMOVE);  // make the queue
        // Created on the new thread, so messages posted to it land in this thread's queue. The
        // event is set last: whoever has waited for it can use both the window and the queue.
        window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)&LoopThread::Proc);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)this);
        ::SetEvent(ready);
        return init;
    }
    BOOL OnIdle(LONG count) override
    {
        // Only a count of 0 marks the start of an idle round; later calls in the same round would
        // not be counted.
        if (count == 0)
            ++idleStarts;
        return FALSE;
    }
    int ExitInstance() override
    {
        // Only the thread that created a window can destroy it, so this cannot wait for the
        // destructor, which runs on the test thread.
        if (window) ::DestroyWindow(window);
        return CWinThread::ExitInstance();
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        auto* self = (LoopThread*)::GetWindowLongPtrW(h, GWLP_USERDATA);
        // The bound is 0x1FF, so WM_MOUSEMOVE (0x200) and higher numbers count, while lower ones
        // do not. self is null until GWLP_USERDATA is set, which happens after this procedure is
        // installed.
        if (self && m >= WM_MOUSEMOVE - 1 && m != WM_NCDESTROY && m != WM_DESTROY)
            ++self->dispatched;
        return ::DefWindowProcW(h, m, w, l);
    }
};

TEST(WinThread, DefaultThreadRunsExitInstanceAndEndsWithZero)
{
    CWinThread* t = new CWinThread();
    t->m_bAutoDelete = FALSE;
    ASSERT_TRUE(t->CreateThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(*t, 5000));
    DWORD code = 99;
    ::GetExitCodeThread(*t, &code);
    EXPECT_EQ(0u, code);
    delete t;
}

TEST(WinThread, QuitCarriesTheExitCode)
{
    LoopThread t;
    t.m_bAutoDelete = FALSE;
    ASSERT_TRUE(t.CreateThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t.ready, 5000));
    // Posting to a thread fails while it has no message queue; the wait for ready rules that out.
    EXPECT_TRUE(t.PostThreadMessage(WM_QUIT, 7, 0));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t, 5000));
    DWORD code = 0;
    ::GetExitCodeThread(t, &code);
    EXPECT_EQ(7u, code);
}

TEST(WinThread, SuspendedThreadRunsItsBodyOnlyAfterResume)
{
    LoopThread t;
    t.m_bAutoDelete = FALSE;
    ASSERT_TRUE(t.CreateThread(CREATE_SUSPENDED));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(t.ready, 150));
    t.ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t.ready, 5000));
    t.PostThreadMessage(WM_QUIT, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t, 5000));
}

TEST(WinThread, KickIdleIsConsumedAndRepeatedMouseMovesRestartIdleOnce)
{
    LoopThread t;
    t.m_bAutoDelete = FALSE;
    ASSERT_TRUE(t.CreateThread(CREATE_SUSPENDED));
    t.ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t.ready, 5000));
    ASSERT_TRUE(kvotest::WaitUntil([&] { return t.idleStarts.load() >= 1; }, 5000));
    ::Sleep(50);
    // Read after the first idle round and a short pause, so that the number has settled.
    int before = t.idleStarts.load();
    // One at a time, each handled before the next: only the first restarts idle work.
    for (int i = 1; i <= 10; ++i) {
        ::PostMessageW(t.window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ASSERT_TRUE(kvotest::WaitUntil([&] { return t.dispatched.load() >= i; }, 5000));
        ::Sleep(20);
    }
    EXPECT_EQ(before + 1, t.idleStarts.load());
    // The kick-idle message reaches no window but restarts idle work.
    ::PostMessageW(t.window, 0x036A, 0, 0);
    // One start came from the mouse moves and one from this message, hence before + 2.
    EXPECT_TRUE(kvotest::WaitUntil([&] { return t.idleStarts.load() == before + 2; }, 2000));
    ::Sleep(50);
    // 0x036A lies above the bound in Proc, so dispatching it would have made this 11.
    EXPECT_EQ(10, t.dispatched.load());
    t.PostThreadMessage(WM_QUIT, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t, 5000));
}

TEST(WaitWithMessages, QuitAlreadyQueuedReturnsAtOnceAndStaysQueued)
{
    kvotest::DrainQueue();
    CEvent never(FALSE, TRUE);
    ::PostQuitMessage(3);
    DWORD start = ::GetTickCount();
    EXPECT_EQ(0x81u, WaitWithMessages(never, 2000));
    EXPECT_LT(::GetTickCount() - start, 1000u);
    MSG msg;
    // The quit message must survive the wait so that an outer message loop can still end on it.
    // Removing it here also keeps it from the next test.
    ASSERT_TRUE(::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ(3u, msg.wParam);
}

// The count is a plain int because the window belongs to the test thread and its procedure runs
// there; the poster thread only posts.
struct Counter {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_USER + 1)
            ++count;
        return ::DefWindowProcW(h, m, w, l);
    }
    static int count;
};
int Counter::count = 0;

TEST(WaitWithMessages, DispatchesQueuedMessagesWhileWaiting)
{
    kvotest::DrainQueue();
    HWND w = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ::SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)&Counter::Proc);
    Counter::count = 0;
    CEvent never(FALSE, TRUE);
    ::PostMessageW(w, WM_USER + 1, 0, 0);
    ::PostMessageW(w, WM_USER + 1, 0, 0);
    // Even with a timeout of 0, the two messages already queued are dispatched before the call
    // returns.
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitWithMessages(never, 0));
    EXPECT_EQ(2, Counter::count);

    // a message that arrives during the wait is dispatched and the wait goes on
    CEvent later(FALSE, TRUE);
    std::thread poster([&] {
        ::Sleep(50);
        ::PostMessageW(w, WM_USER + 1, 0, 0);
        ::Sleep(50);
        later.SetEvent();
    });
    // The message arrives after about 50 ms and the event after about 100 ms. The result must come
    // from the event, with the message counted on the way.
    EXPECT_EQ(WAIT_OBJECT_0, WaitWithMessages(later, 5000));
    EXPECT_EQ(3, Counter::count);
    poster.join();
    DWORD start = ::GetTickCount();
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitWithMessages(never, 100));
    // GetTickCount advances in coarse steps, so a wait of 100 ms may measure a little less.
    EXPECT_GE(::GetTickCount() - start, 90u);
    ::DestroyWindow(w);
}

}  // namespace
