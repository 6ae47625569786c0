/*
 * Puts Windows semaphores, mutexes, events and critical sections behind a common Lock and Unlock,
 * and adds two holders that release on destruction what they acquired. The derived constructors
 * create the kernel handle; the base class waits on it and closes it. The holders do not own the
 * objects they are given, so those must outlive them.
 */
#include "kvolib/kvosync.h"
#include "charapi.h"

namespace _Kvo {

CSyncObject::CSyncObject(LPCKSTR) : m_hObject(NULL) {}

CSyncObject::~CSyncObject()
{
    if (m_hObject != NULL)
        ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout)
{
    // A mutex whose owner ended without releasing it is ours now: that is a lock too, and
    // the caller must release it like any other.
    DWORD r = ::WaitForSingleObject(m_hObject, timeout);
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

CSemaphore::CSemaphore(LONG initialCount, LONG maxCount, LPCKSTR name, LPSECURITY_ATTRIBUTES sa)
    : CSyncObject(name)
{
    m_hObject = ::KAPI(CreateSemaphore)(sa, initialCount, maxCount, name);
}

BOOL CSemaphore::Unlock(LONG count, LPLONG previous)
{
    return ::ReleaseSemaphore(m_hObject, count, previous);
}

CMutex::CMutex(BOOL initiallyOwned, LPCKSTR name, LPSECURITY_ATTRIBUTES sa) : CSyncObject(name)
{
    m_hObject = ::KAPI(CreateMutex)(sa, initiallyOwned, name);
}

BOOL CMutex::Unlock() { return ::ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL initiallySignalled, BOOL manualReset, LPCKSTR name, LPSECURITY_ATTRIBUTES sa)
    : CSyncObject(name)
{
    // CreateEvent takes the manual-reset flag first, the reverse of this constructor's order.
    m_hObject = ::KAPI(CreateEvent)(sa, manualReset, initiallySignalled, name);
}

// No kernel handle is created, so m_hObject stays NULL and the base destructor has nothing to
// close.
CCriticalSection::CCriticalSection() : CSyncObject(NULL)
{
    ::InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    ::DeleteCriticalSection(&m_sect);
}

// The timeout is ignored: the call blocks until the section is entered.
BOOL CCriticalSection::Lock(DWORD)
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock)
    : m_pObject(object), m_hObject(object ? object->m_hObject : NULL), m_bAcquired(FALSE)
{
    // Lock uses the object without a test, so a NULL object is acceptable only while nothing is
    // locked.
    if (initialLock)
        Lock(INFINITE);
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout)
{
    m_bAcquired = m_pObject->Lock(timeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // A failed release keeps m_bAcquired set, so the lock still counts as held. With nothing held
    // the call succeeds.
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG count, LPLONG previous)
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(count, previous);
    return !m_bAcquired;
}

// Keeps the caller's array itself, not a copy, so the array must stay valid as long as the lock.
CMultiLock::CMultiLock(CSyncObject* objects[], DWORD count, BOOL initialLock)
    : m_ppObjectArray(objects), m_pHandleArray(m_hPreallocated), m_bLockedArray(m_bPreallocated),
      m_dwCount(count)
{
    if (count > 8) {
        m_pHandleArray = new HANDLE[count];
        m_bLockedArray = new BOOL[count];
    }
    for (DWORD i = 0; i < count; ++i) {
        m_pHandleArray[i] = objects[i] ? objects[i]->m_hObject : NULL;
        m_bLockedArray[i] = FALSE;
    }
    if (initialLock)
        Lock(INFINITE, TRUE, 0);
}

CMultiLock::~CMultiLock()
{
    // Must come before the arrays are freed, because Unlock reads m_bLockedArray.
    Unlock();
    if (m_pHandleArray != m_hPreallocated)
        delete[] m_pHandleArray;
    if (m_bLockedArray != m_bPreallocated)
        delete[] m_bLockedArray;
}

DWORD CMultiLock::Lock(DWORD timeout, BOOL waitForAll, DWORD wakeMask)
{
    DWORD r = wakeMask == 0
        ? ::WaitForMultipleObjects(m_dwCount, m_pHandleArray, waitForAll, timeout)
        : ::MsgWaitForMultipleObjects(m_dwCount, m_pHandleArray, waitForAll, timeout, wakeMask);
    // An abandoned mutex was acquired as well; it is marked so that Unlock releases it.
    DWORD index = r;
    if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + m_dwCount)
        index = r - WAIT_ABANDONED_0;
    // WAIT_OBJECT_0 is 0, so r already is an index. With three objects, 0 to 2 name an object; 3
    // reports a message, and timeout or failure is larger still, so none of these marks anything.
    if (index < m_dwCount) {
        if (waitForAll) {
            for (DWORD i = 0; i < m_dwCount; ++i)
                m_bLockedArray[i] = TRUE;
        } else {
            m_bLockedArray[index] = TRUE;
        }
    }
    return r;
}

BOOL CMultiLock::Unlock()
{
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_bLockedArray[i] && m_ppObjectArray[i] != NULL)
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    }
    return TRUE;
}

// The result tells whether anything was held on entry, not whether the releases succeeded.
BOOL CMultiLock::Unlock(LONG count, LPLONG previous)
{
    BOOL held = FALSE;
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_bLockedArray[i] && m_ppObjectArray[i] != NULL) {
            held = TRUE;
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(count, previous);
        }
    }
    return held;
}

}  // namespace _Kvo
