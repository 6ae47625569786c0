/*
 * Starts threads through the C run time and runs either a given function or a message loop in
 * them. CThread passes itself to the new thread, while CWinThread passes a start record and uses
 * two events to keep creator and thread in step. When the work ends, Delete frees the object if
 * m_bAutoDelete is set, so the creator must not rely on it after the thread is let go.
 * WaitWithMessages stands apart: it waits for a handle while still dispatching the calling
 * thread's messages.
 */
#include <process.h>
#include "kvolib/kvothread.h"
#include "charapi.h"

namespace _Kvo {

CThread::CThread(KVO_THREADPROC function, LPVOID parameter)
    : m_bAutoDelete(TRUE), m_nThreadID(0), m_hThread(NULL), m_pParam(parameter),
      m_pfnThreadProc(function)
{
}

CThread::~CThread() { CThread::Close(); }

// Gives up the handle only; the thread runs on. Clearing the member keeps a later call, such as
// the destructor's, from closing it twice.
BOOL CThread::Close()
{
    if (m_hThread != NULL) {
        ::CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    return TRUE;
}

BOOL CThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES sa)
{
    unsigned id = 0;
    // Always created suspended, so that m_nThreadID and m_hThread are set before the thread can
    // use or delete this object.
    uintptr_t h = _beginthreadex(sa, stackSize, &CThread::ThreadProc, this,
                                 flags | CREATE_SUSPENDED, &id);
    if (h == 0)
        return FALSE;
    m_nThreadID = id;
    m_hThread = (HANDLE)h;
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

unsigned __stdcall CThread::ThreadProc(void* object)
{
    CThread* self = static_cast<CThread*>(object);
    UINT code = self->m_pfnThreadProc ? self->m_pfnThreadProc(self->m_pParam) : 0;
    self->Delete();
    return code;
}

void CThread::Delete()
{
    // The constructor turns auto-delete on, so an object not made with new must have it switched
    // off before its thread ends.
    if (m_bAutoDelete)
        delete this;
}

#pragma push_macro("PostThreadMessage")
#undef PostThreadMessage
BOOL CThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::KAPI(PostThreadMessage)(m_nThreadID, message, wParam, lParam);
}
#pragma pop_macro("PostThreadMessage")

CThread::operator HANDLE() const
{
    // Callers may convert through a pointer that is NULL; hide the test from the optimiser,
    // which would otherwise assume this is never NULL.
    const CThread* self = this;
    __asm__("" : "+r"(self));
    return self ? self->m_hThread : NULL;
}

namespace {
// Lives on the creator's stack, so the thread may read it only until it signals started.
struct StartRecord {
    CWinThread* thread;
    DWORD flags;
    HANDLE started;
    HANDLE go;
};
}  // namespace

CWinThread::CWinThread() : CThread(NULL, NULL) { InitClass(); }

CWinThread::CWinThread(KVO_THREADPROC function, LPVOID parameter) : CThread(function, parameter)
{
    InitClass();
}

CWinThread::~CWinThread() {}

void CWinThread::InitClass()
{
    // ExitInstance returns wParam from here, so a thread that never fetched a message ends with
    // code 0 by default.
    ZeroMemory(&m_msgCur, sizeof(m_msgCur));
    m_nMsgLast = 0;
    m_ptCursorLast.x = m_ptCursorLast.y = 0;
    ::GetCursorPos(&m_ptCursorLast);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES sa)
{
    HANDLE started = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    HANDLE go = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    if (started == NULL || go == NULL) {
        if (started) ::CloseHandle(started);
        if (go) ::CloseHandle(go);
        // No thread has run, so the caller still owns this object.
        return FALSE;
    }
    StartRecord record = {this, flags, started, go};
    unsigned id = 0;
    uintptr_t h = _beginthreadex(sa, stackSize, &CWinThread::ThreadProc, &record,
                                 flags | CREATE_SUSPENDED, &id);
    if (h == 0) {
        ::CloseHandle(started);
        ::CloseHandle(go);
        return FALSE;
    }
    m_nThreadID = id;
    m_hThread = (HANDLE)h;
    ::ResumeThread(m_hThread);
    ::WaitForSingleObject(started, INFINITE);
    // By now the thread has signalled started and cannot pass its wait on go, so it is suspended
    // before any work begins.
    if (flags & CREATE_SUSPENDED)
        ::SuspendThread(m_hThread);
    ::SetEvent(go);  // the thread owns the go event from here on
    ::CloseHandle(started);
    // Once go is set the thread may finish and delete this object, so only locals are used after
    // that.
    return TRUE;
}

unsigned __stdcall CWinThread::ThreadProc(void* startRecord)
{
    StartRecord* record = static_cast<StartRecord*>(startRecord);
    CWinThread* self = record->thread;
    HANDLE go = record->go;
    ::SetEvent(record->started);  // the record is not touched after this
    ::WaitForSingleObject(go, INFINITE);
    ::CloseHandle(go);

    UINT code;
    // A given function replaces the message loop. Otherwise InitInstance chooses between Run,
    // which calls ExitInstance itself when it ends, and ExitInstance directly.
    if (self->m_pfnThreadProc)
        code = self->m_pfnThreadProc(self->m_pParam);
    else if (self->InitInstance())
        code = (UINT)self->Run();
    else
        code = (UINT)self->ExitInstance();
    self->Delete();
    _endthreadex(code);
    return code;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        // With no message waiting, OnIdle gets 0, 1, 2 and so on until it returns FALSE;
        // PumpMessage then blocks for the next message.
        while (idle && !::KAPI(PeekMessage)(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::KAPI(PeekMessage)(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWinThread::PumpMessage()
{
    // GetMessage returns 0 for WM_QUIT, whose wParam then becomes the exit code.
    if (!::KAPI(GetMessage)(&m_msgCur, NULL, 0, 0))
        return FALSE;
    if (m_msgCur.message == 0x036A)  // kick-idle: only wakes the loop
        return TRUE;
    // TRUE from an override means the message is already handled and must not be dispatched.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::KAPI(DispatchMessage)(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG) { return FALSE; }

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    // These messages can recur without user input and would otherwise keep restarting the idle
    // work.
    switch (msg->message) {
    case WM_PAINT:
    case WM_TIMER:
    case 0x0118:  // caret blink
        return FALSE;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // Windows can send a move although the pointer stayed in place; such a repeat does not
        // count as activity.
        if (m_nMsgLast == msg->message && m_ptCursorLast.x == msg->pt.x &&
            m_ptCursorLast.y == msg->pt.y)
            return FALSE;
        m_nMsgLast = msg->message;
        m_ptCursorLast = msg->pt;
        return TRUE;
    default:
        return TRUE;
    }
}

int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }

}  // namespace _Kvo

DWORD WaitWithMessages(HANDLE object, DWORD timeout)
{
    const DWORD deadline = ::GetTickCount() + timeout;
    for (;;) {
        MSG msg;
        while (::KAPI(PeekMessage)(&msg, NULL, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
            // WM_QUIT was only peeked at, so it stays queued for the caller's own message loop.
            if (msg.message == WM_QUIT)
                return 0x81;
            if (::KAPI(PeekMessage)(&msg, NULL, 0, 0, PM_REMOVE | PM_NOYIELD))
                ::KAPI(DispatchMessage)(&msg);
        }
        DWORD r;
        if (timeout == INFINITE) {
            r = ::MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, 0xFF);
        } else {
            DWORD now = ::GetTickCount();
            // The signed difference survives the tick counter's wrap: deadline 5 and now
            // 4294967290 leave 11. A finite timeout must therefore stay below 2^31 milliseconds.
            LONG left = (LONG)(deadline - now);
            if (left <= 0)
                r = ::WaitForSingleObject(object, 0);
            else
                r = ::MsgWaitForMultipleObjects(1, &object, FALSE, (DWORD)left, 0xFF);
        }
        // With one handle, WAIT_OBJECT_0 + 1 means that input arrived, so the queue is drained
        // again; any other result ends the wait.
        if (r != WAIT_OBJECT_0 + 1)
            return r;
    }
}
