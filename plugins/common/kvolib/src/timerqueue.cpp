#include "kvolib/kvohandle.h"
#include <iterator>
#include <map>
#include <new>

namespace _Kvo {

namespace {

// The timers each queue made that are still in the holder they were made in. Only a
// holder listed here for the queue, with the handle it holds, has its timer handed back
// to the system: the handle of a timer whose queue was closed points at freed memory of
// the system's timer code, which faults on it.
struct LiveTimer {
    const CTimerQueue* queue;
    HANDLE timer;
};

class LiveTimers {
public:
    // Lists the holder's new timer; false when there is no memory for it.
    bool Add(const CTimerQueue* queue, const CHandle* holder, HANDLE timer)
    {
        Lock lock(this);
        try {
            m_timers[holder] = LiveTimer{queue, timer};
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // Takes the holder off the list; true when its handle is a live timer of the queue.
    bool Take(const CTimerQueue* queue, const CHandle* holder)
    {
        Lock lock(this);
        auto it = m_timers.find(holder);
        if (it == m_timers.end())
            return false;
        bool live = it->second.queue == queue && it->second.timer == holder->m_h;
        m_timers.erase(it);
        return live;
    }
    // Forgets every timer of a queue that is being closed.
    void Forget(const CTimerQueue* queue)
    {
        Lock lock(this);
        for (auto it = m_timers.begin(); it != m_timers.end();)
            it = it->second.queue == queue ? m_timers.erase(it) : std::next(it);
    }

private:
    struct Lock {
        explicit Lock(LiveTimers* t) : m_t(t) { ::AcquireSRWLockExclusive(&m_t->m_lock); }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_t->m_lock); }
        LiveTimers* m_t;
    };
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::map<const CHandle*, LiveTimer> m_timers;
};

// Never destroyed: queues of static objects may close after the end of main.
LiveTimers& Live()
{
    static LiveTimers* live = new LiveTimers;
    return *live;
}

}  // namespace

BOOL CHandle::Close()
{
    if (IsValid())
        ::CloseHandle(m_h);
    m_h = INVALID_HANDLE_VALUE;
    return TRUE;
}

CTimerQueue::~CTimerQueue() { Close(); }

BOOL CTimerQueue::Create()
{
    if (!IsValid()) {
        m_h = ::CreateTimerQueue();
        if (m_h == NULL)
            m_h = INVALID_HANDLE_VALUE;
    }
    return IsValid();
}

// Creating and storing a timer happen under the same lock as its deletion: a thread that
// restarts a timer while another cancels it cannot lose a timer that fires later.
BOOL CTimerQueue::CreateTimer(CHandle& timer, WAITORTIMERCALLBACK callback, PVOID parameter,
                              DWORD dueTime, DWORD period, ULONG flags)
{
    CSingleLock lock(&m_lock, TRUE);
    // A timer still in the holder is cancelled, not overwritten: once lost it would fire.
    if (Live().Take(this, &timer) && IsValid())
        ::DeleteTimerQueueTimer(m_h, timer.m_h, NULL);
    timer = INVALID_HANDLE_VALUE;
    if (!Create())
        return FALSE;
    HANDLE created = NULL;
    BOOL ok = ::CreateTimerQueueTimer(&created, m_h, callback, parameter, dueTime, period, flags);
    if (ok && !Live().Add(this, &timer, created)) {
        ::DeleteTimerQueueTimer(m_h, created, NULL);
        ok = FALSE;
    }
    if (ok)
        timer = created;
    return ok;
}

BOOL CTimerQueue::DeleteTimer(CHandle& timer)
{
    CSingleLock lock(&m_lock, TRUE);
    BOOL ok = FALSE;
    // Only a live timer of this queue goes to the system, never a stale or empty handle;
    // the call returns at once and does not wait for a callback that is running.
    if (Live().Take(this, &timer) && IsValid() && timer.IsValid())
        ok = ::DeleteTimerQueueTimer(m_h, timer.m_h, NULL);
    timer = INVALID_HANDLE_VALUE;
    return ok;
}

BOOL CTimerQueue::Close() { return Close(NULL); }

BOOL CTimerQueue::Close(HANDLE completion)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!IsValid())
        return FALSE;
    Live().Forget(this);
    BOOL ok = ::DeleteTimerQueueEx(m_h, completion);
    m_h = INVALID_HANDLE_VALUE;
    return ok;
}

}  // namespace _Kvo
