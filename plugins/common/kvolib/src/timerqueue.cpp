#include "kvolib/kvohandle.h"

namespace _Kvo {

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
    if (IsValid() && timer.IsValid())
        ::DeleteTimerQueueTimer(m_h, timer.m_h, NULL);
    timer = INVALID_HANDLE_VALUE;
    if (!Create())
        return FALSE;
    HANDLE created = NULL;
    BOOL ok = ::CreateTimerQueueTimer(&created, m_h, callback, parameter, dueTime, period, flags);
    if (ok)
        timer = created;
    return ok;
}

BOOL CTimerQueue::DeleteTimer(CHandle& timer)
{
    CSingleLock lock(&m_lock, TRUE);
    BOOL ok = FALSE;
    // Both handles are checked first, so the call cannot be handed a stale or empty one;
    // it returns at once and does not wait for a callback that is running.
    if (IsValid() && timer.IsValid())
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
    BOOL ok = ::DeleteTimerQueueEx(m_h, completion);
    m_h = INVALID_HANDLE_VALUE;
    return ok;
}

}  // namespace _Kvo
