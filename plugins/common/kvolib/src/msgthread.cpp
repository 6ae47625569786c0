/*
 * Delivers window messages from a low-priority worker thread, so the caller does not wait for the
 * receiving window. PostMessage and SendMessage both go through Queue, which starts the worker
 * when needed and stores a CMsg with its own copy of any WM_COPYDATA data. The worker sleeps on
 * two events, one for stopping and one that is set while messages are queued, and sends one
 * message per round. A newer message with the same key replaces an older one still waiting.
 */
#include <iterator>
#include <new>
#include <string.h>
#include "kvolib/kvomsgthread.h"

namespace _Kvo {

namespace {
const DWORD kSendLimitMs = 5000;
const ULONG_PTR kSyncPacketTag = 27711;  // dwData of the protocol's sync packets
const DWORD kSyncOpSet = 3;
const DWORD kSyncItemButton = 8;
const DWORD kSyncItemInfoLine = 13;

// Copies the bytes because a packet field need not be aligned. The offset is not checked here;
// GetKey tests the packet length before calling.
DWORD ReadU32(const COPYDATASTRUCT* cds, size_t offset)
{
    DWORD v;
    memcpy(&v, static_cast<const BYTE*>(cds->lpData) + offset, sizeof(v));
    return v;
}
}  // namespace

CMsg::CMsg() : m_bSync(TRUE)
{
    ZeroMemory(&m_msg, sizeof(m_msg));
}

CMsg::CMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL synchronous)
    : m_bSync(synchronous)
{
    ZeroMemory(&m_msg, sizeof(m_msg));
    m_msg.hwnd = window;
    m_msg.message = message;
    m_msg.wParam = wParam;
    m_msg.lParam = lParam;
    if (message == WM_COPYDATA)
        CopyData(lParam);
}

CMsg::CMsg(const CMsg& other) : m_bSync(other.m_bSync), m_msg(other.m_msg)
{
    if (m_msg.message == WM_COPYDATA)
        CopyData(other.m_msg.lParam);
}

CMsg::CMsg(CMsg&& other) noexcept : m_bSync(other.m_bSync), m_msg(other.m_msg)
{
    // The block now belongs to the new object; without this both destructors would free it.
    if (other.m_msg.message == WM_COPYDATA)
        other.m_msg.lParam = 0;
}

CMsg& CMsg::operator=(const CMsg& other)
{
    if (this != &other) {
        // Has to come before m_msg is overwritten, since FreeData judges by the old message number
        // and pointer.
        FreeData();
        m_bSync = other.m_bSync;
        m_msg = other.m_msg;
        if (m_msg.message == WM_COPYDATA)
            CopyData(other.m_msg.lParam);
    }
    return *this;
}

CMsg& CMsg::operator=(CMsg&& other) noexcept
{
    if (this != &other) {
        FreeData();
        m_bSync = other.m_bSync;
        m_msg = other.m_msg;
        if (other.m_msg.message == WM_COPYDATA)
            other.m_msg.lParam = 0;
    }
    return *this;
}

CMsg::~CMsg() { FreeData(); }

// One block: the COPYDATASTRUCT followed by its bytes.
void CMsg::CopyData(LPARAM lParam)
{
    const COPYDATASTRUCT* src = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // After a member copy this still holds the other object's pointer. Clearing it first means
    // that a failed allocation leaves no block owned by both.
    m_msg.lParam = 0;
    if (src == NULL)
        return;
    DWORD size = src->lpData ? src->cbData : 0;
    BYTE* block = new (std::nothrow) BYTE[sizeof(COPYDATASTRUCT) + size];
    if (block == NULL)
        return;
    COPYDATASTRUCT* copy = reinterpret_cast<COPYDATASTRUCT*>(block);
    copy->dwData = src->dwData;
    copy->cbData = size;
    copy->lpData = size ? block + sizeof(COPYDATASTRUCT) : NULL;
    if (size)
        memcpy(copy->lpData, src->lpData, size);
    m_msg.lParam = reinterpret_cast<LPARAM>(block);
}

void CMsg::FreeData()
{
    if (m_msg.message == WM_COPYDATA && m_msg.lParam != 0) {
        delete[] reinterpret_cast<BYTE*>(m_msg.lParam);
        m_msg.lParam = 0;
    }
}

// Returns 0 on failure. WM_COPYDATA is sent even when marked asynchronous, because Windows does
// not allow it to be posted; a send waits at most 5 seconds.
LRESULT CMsg::Send() const
{
    if (!m_bSync && m_msg.message != WM_COPYDATA)
        return ::PostMessageW(m_msg.hwnd, m_msg.message, m_msg.wParam, m_msg.lParam);
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(m_msg.hwnd, m_msg.message, m_msg.wParam, m_msg.lParam,
                                 SMTO_NORMAL, kSendLimitMs, &result);
}

BOOL CMsg::IsEqual(const CMsg& other) const
{
    CMsgKey mine, theirs;
    return GetKey(mine) && other.GetKey(theirs) && mine == theirs ? TRUE : FALSE;
}

// Gives a key only to messages that set a state, where the latest value makes earlier ones
// pointless. False means that the message must be delivered in its own right.
bool CMsg::GetKey(CMsgKey& key) const
{
    // Registered once: the id is the same for the whole session.
    static const UINT syncSet = ::RegisterWindowMessageW(L"SyncSetEvent");
    key.window = m_msg.hwnd;
    key.message = m_msg.message;
    if (m_msg.message != WM_COPYDATA) {
        // A posted assignment (item 6 or 7) of the button in the low word of lParam.
        const WORD item = LOWORD(m_msg.wParam);
        if (syncSet == 0 || m_msg.message != syncSet || (item != 6 && item != 7))
            return false;
        key.item = 1;
        key.index = LOWORD(m_msg.lParam);
        return true;
    }
    const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(m_msg.lParam);
    // The fields are read only from packets long enough to hold them.
    const DWORD need = 20;
    if (!data || data->dwData != kSyncPacketTag || !data->lpData || data->cbData < need ||
        ReadU32(data, 8) != kSyncOpSet)
        return false;
    key.item = ReadU32(data, 12);
    if (key.item == kSyncItemButton) {
        key.index = ReadU32(data, 16);
        return true;
    }
    key.index = 0;
    return key.item == kSyncItemInfoLine;
}

CMsgQueue::CMsgQueue() : m_event(FALSE, TRUE) {}

CMsgQueue::~CMsgQueue() { RemoveAll(); }

BOOL CMsgQueue::Add(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL synchronous)
{
    CMsg msg(window, message, wParam, lParam, synchronous);
    CMsgKey key;
    const bool keyed = msg.GetKey(key);
    CSingleLock lock(&m_lock, TRUE);
    if (keyed) {
        auto older = m_keyed.find(key);
        if (older != m_keyed.end()) {
            // Relies on stored positions staying valid while other entries come and go, as they do
            // in a linked list. The replacement goes to the back: A1, B, A2 leaves B, A2.
            m_messages.erase(older->second);
            m_keyed.erase(older);
        }
    }
    // The event is signalled while messages are queued: only the first one sets it.
    const bool wasEmpty = m_messages.empty();
    m_messages.push_back(std::move(msg));
    if (keyed)
        m_keyed[key] = std::prev(m_messages.end());
    // Set while the lock is held, so that the event and the queue's content change together.
    if (wasEmpty)
        m_event.SetEvent();
    return TRUE;
}

BOOL CMsgQueue::Pop(CMsg& out, BOOL remove)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_messages.empty())
        return FALSE;
    if (remove) {
        CMsgKey key;
        // The key must be taken before the move below, which strips the packet from the queued
        // message and with it the fields that form the key.
        if (m_messages.front().GetKey(key))
            m_keyed.erase(key);
        out = std::move(m_messages.front());
        m_messages.pop_front();
    } else {
        out = m_messages.front();
    }
    if (m_messages.empty())
        m_event.ResetEvent();
    return TRUE;
}

BOOL CMsgQueue::RemoveAll()
{
    CSingleLock lock(&m_lock, TRUE);
    m_event.ResetEvent();
    m_keyed.clear();
    m_messages.clear();
    return TRUE;
}

size_t CMsgQueue::GetCount()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_messages.size();
}

CMessageThread::CMessageThread(BOOL enabled)
    : m_pThread(NULL), m_stop(FALSE, TRUE), m_bEnabled(enabled ? TRUE : FALSE)
{
}

CMessageThread::~CMessageThread()
{
    // Also ends a worker the owner disabled without stopping.
    m_bEnabled = TRUE;
    Stop();
}

BOOL CMessageThread::Start(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES sa)
{
    if (m_pThread != NULL) {
        if (m_pThread->m_hThread != NULL)
            return FALSE;
        delete m_pThread;  // a worker that never started
        m_pThread = NULL;
    }
    CThread* worker = new (std::nothrow) CThread(&CMessageThread::WorkerLoop, this);
    if (worker == NULL)
        return FALSE;
    // This class deletes the worker object itself, in Stop or in a later Start, so the thread must
    // not do so.
    worker->m_bAutoDelete = FALSE;
    m_pThread = worker;
    // An earlier Stop leaves this event signalled, and a new worker would end at once.
    m_stop.ResetEvent();
    // Always created suspended, so that the priority is set before any message is handled. It
    // stays suspended if the caller asked for that.
    if (!worker->CreateThread(flags | CREATE_SUSPENDED, stackSize, sa))
        return FALSE;
    worker->SetThreadPriorityBoost(TRUE);
    worker->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
    if (!(flags & CREATE_SUSPENDED))
        worker->ResumeThread();
    return TRUE;
}

// TRUE means queued, not delivered. After Stop the enabled flag is off, so no new worker is
// started and the call fails.
BOOL CMessageThread::Queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL synchronous)
{
    if ((m_pThread == NULL || m_pThread->m_hThread == NULL) && m_bEnabled)
        Start(0, 0, NULL);
    if (m_pThread == NULL || m_pThread->m_hThread == NULL)
        return FALSE;
    // Storing the message can throw when memory runs out; the caller just gets FALSE.
    try {
        return m_queue.Add(window, message, wParam, lParam, synchronous);
    } catch (...) {
        return FALSE;
    }
}

#pragma push_macro("PostMessage")
#pragma push_macro("SendMessage")
#undef PostMessage
#undef SendMessage
BOOL CMessageThread::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Queue(window, message, wParam, lParam, FALSE);
}

BOOL CMessageThread::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Queue(window, message, wParam, lParam, TRUE);
}
#pragma pop_macro("SendMessage")
#pragma pop_macro("PostMessage")

UINT CMessageThread::WorkerLoop(LPVOID param)
{
    CMessageThread* self = static_cast<CMessageThread*>(param);
    // The order matters: index 0 is the stop event, which the loop condition tests.
    CSyncObject* objects[2] = {&self->m_stop, &self->m_queue.m_event};
    CMultiLock wait(objects, 2, FALSE);
    while (!wait.IsLocked(0)) {
        wait.Unlock();
        CMsg msg;
        if (self->m_queue.Pop(msg, TRUE) && msg.Send() == 0)
            self->m_queue.RemoveAll();  // one failed delivery drops what is queued behind it
        // Waits for either event. The queue event stays set while messages remain, so the next
        // round follows without a pause.
        if (wait.Lock(INFINITE, FALSE, 0) == WAIT_FAILED)
            break;
    }
    return 0;
}

// Turning the flag off first keeps Queue from starting another worker. Undelivered messages are
// dropped, and the wait lasts until a send in progress ends, which can take up to 5 seconds. Must
// not be called on the worker, which would wait for itself.
BOOL CMessageThread::Stop()
{
    if (!m_bEnabled)
        return TRUE;
    m_bEnabled = FALSE;
    m_queue.RemoveAll();
    m_stop.SetEvent();
    if (m_pThread != NULL) {
        if (m_pThread->m_hThread != NULL) {
            while (::WaitForSingleObject(m_pThread->m_hThread, 100) == WAIT_TIMEOUT) {
            }
        }
        delete m_pThread;
        m_pThread = NULL;
    }
    return TRUE;
}

}  // namespace _Kvo
