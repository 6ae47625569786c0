// Kernel handle holder and the one-shot timer queue.
#pragma once
#include "kvosync.h"

namespace _Kvo {

// A plain holder: its destructor does not close the handle.
class KVO_CLASS CHandle {
public:
    CHandle() : m_h(INVALID_HANDLE_VALUE) {}
    virtual ~CHandle() {}
    CHandle& operator=(HANDLE h) { m_h = h; return *this; }
    BOOL IsValid() const { return m_h != NULL && m_h != INVALID_HANDLE_VALUE; }
    BOOL Close();
    operator HANDLE() const { return m_h; }

    HANDLE m_h;
};

// A Windows timer queue, created on first use. Deleting a timer never waits for a
// callback that is running; closing the queue waits only when asked to.
class KVO_CLASS CTimerQueue : public CHandle {
public:
    CTimerQueue() {}
    ~CTimerQueue() override;
    CTimerQueue(const CTimerQueue&) = delete;
    CTimerQueue& operator=(const CTimerQueue&) = delete;
    BOOL Create();
    BOOL CreateTimer(CHandle& timer, WAITORTIMERCALLBACK callback, PVOID parameter,
                     DWORD dueTime, DWORD period = 0, ULONG flags = 0);
    BOOL DeleteTimer(CHandle& timer);
    BOOL Close();
    // Closes with DeleteTimerQueueEx's completion argument: INVALID_HANDLE_VALUE returns
    // only after every callback that is running has ended (a callback must not close
    // its own queue that way).
    BOOL Close(HANDLE completion);
    BOOL IsValid() const { return CHandle::IsValid(); }

    CCriticalSection m_lock;
};

}  // namespace _Kvo
