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
//
// Lifecycle: CreateTimer (or Create) makes the queue; CreateTimer puts each new timer in
// the caller's holder, and the timer goes back through DeleteTimer with that same holder
// (a copy of the holder is not its timer). Close deletes the queue with all its timers,
// without waiting for callbacks unless asked to; the next CreateTimer makes a new queue.
// A holder that still holds a timer of a closed queue is emptied by CreateTimer or
// DeleteTimer without handing the old handle to the system. Any thread; DeleteTimer, CreateTimer and Close
// are serialised by the object's lock. Callbacks run on the system's timer threads.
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
    // only after every callback that is running has ended. The lock is held meanwhile:
    // such callbacks must not close the queue or create or delete its timers.
    BOOL Close(HANDLE completion);
    BOOL IsValid() const { return CHandle::IsValid(); }

    CCriticalSection m_lock;
};

}  // namespace _Kvo
