// Kernel synchronisation objects and their locks.
#pragma once
#include "kvodefs.h"

namespace _Kvo {

// Common base that lets a lock work with any kind of object: the caller sees the virtual Lock and
// Unlock, and the derived class decides what releasing means for its kind.
class KVO_CLASS CSyncObject {
public:
    explicit CSyncObject(LPCKSTR name);
    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock(LONG count, LPLONG previous = NULL);
    virtual BOOL Unlock() = 0;
    virtual ~CSyncObject();
    operator HANDLE() const { return m_hObject; }
    // A copy would share and close the handle twice; nothing copies these objects.
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    HANDLE m_hObject;
};

class KVO_CLASS CSemaphore : public CSyncObject {
public:
    CSemaphore(LONG initialCount = 1, LONG maxCount = 1, LPCKSTR name = NULL,
               LPSECURITY_ATTRIBUTES sa = NULL);
    using CSyncObject::Unlock;
    // The overload without arguments calls this one with a count of 1, so both ways of releasing
    // end here.
    BOOL Unlock(LONG count, LPLONG previous = NULL) override;
    BOOL Unlock() override { return Unlock(1, NULL); }
};

class KVO_CLASS CMutex : public CSyncObject {
public:
    CMutex(BOOL initiallyOwned = FALSE, LPCKSTR name = NULL, LPSECURITY_ATTRIBUTES sa = NULL);
    using CSyncObject::Unlock;
    // This override would hide the counted Unlock of the base class; the using declaration above
    // keeps it callable on a CMutex.
    BOOL Unlock() override;
};

class KVO_CLASS CEvent : public CSyncObject {
public:
    CEvent(BOOL initiallySignalled = FALSE, BOOL manualReset = FALSE, LPCKSTR name = NULL,
           LPSECURITY_ATTRIBUTES sa = NULL);
    // The :: is needed: an unqualified name would find this member, which takes no argument, and
    // the call would not compile.
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    using CSyncObject::Unlock;
    // Unlocking leaves the event's state alone, so a manual-reset event stays signalled until
    // ResetEvent. The worker loop of CMessageThread depends on that while messages remain queued.
    BOOL Unlock() override { return TRUE; }
};

class KVO_CLASS CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;
    BOOL Lock(DWORD timeout) override;
    // The override above has no default timeout, so this overload supplies the unlimited wait for
    // calls on the derived type.
    BOOL Lock() { return Lock(INFINITE); }
    using CSyncObject::Unlock;
    // Must run on the thread that entered the section, once for each entry, because the owner's
    // nested entries are counted.
    BOOL Unlock() override { ::LeaveCriticalSection(&m_sect); return TRUE; }
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

// Holds one object; releases it on destruction.
class KVO_CLASS CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL Unlock(LONG count, LPLONG previous = NULL);
    BOOL IsLocked() const { return m_bAcquired; }

    // Must outlive this lock, which still needs the object for the release on destruction.
    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired;
};

// Waits for several objects at once, optionally also for window messages.
class KVO_CLASS CMultiLock {
public:
    CMultiLock(CSyncObject* objects[], DWORD count, BOOL initialLock = FALSE);
    ~CMultiLock();
    DWORD Lock(DWORD timeout = INFINITE, BOOL waitForAll = TRUE, DWORD wakeMask = 0);
    BOOL Unlock();
    BOOL Unlock(LONG count, LPLONG previous = NULL);
    BOOL IsLocked(DWORD index) const { return m_bLockedArray[index]; }
    CMultiLock(const CMultiLock&) = delete;
    CMultiLock& operator=(const CMultiLock&) = delete;

    HANDLE m_hPreallocated[8];
    BOOL m_bPreallocated[8];
    CSyncObject* const* m_ppObjectArray;
    HANDLE* m_pHandleArray;
    BOOL* m_bLockedArray;
    DWORD m_dwCount;
};

}  // namespace _Kvo
