// Worker threads, message-loop threads and waiting with messages.
#pragma once
#include "kvodefs.h"

namespace _Kvo {

typedef UINT (*KVO_THREADPROC)(LPVOID parameter);

// A worker thread that runs one function with one parameter.
class KVO_CLASS CThread {
public:
    CThread(KVO_THREADPROC function = NULL, LPVOID parameter = NULL);
    virtual BOOL Close();
    virtual BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES sa = NULL);
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
    BOOL SetThreadPriorityBoost(BOOL disable) { return ::SetThreadPriorityBoost(m_hThread, disable); }
    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
#pragma push_macro("PostThreadMessage")
#undef PostThreadMessage
    // Posts to the thread with the build's character width.
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL PostThreadMessageW(UINT message, WPARAM wParam, LPARAM lParam) { return PostThreadMessage(message, wParam, lParam); }
    BOOL PostThreadMessageA(UINT message, WPARAM wParam, LPARAM lParam) { return PostThreadMessage(message, wParam, lParam); }
#pragma pop_macro("PostThreadMessage")
    operator HANDLE() const;  // NULL also when called through a NULL object

    BOOL m_bAutoDelete;
    DWORD m_nThreadID;
    HANDLE m_hThread;
    LPVOID m_pParam;
    KVO_THREADPROC m_pfnThreadProc;

protected:
    virtual void Delete();

private:
    static unsigned __stdcall ThreadProc(void* object);
};

// A thread with its own message loop and idle processing. CreateThread returns only after
// the new thread runs; the body starts only after the creator let it go.
class KVO_CLASS CWinThread : public CThread {
public:
    CWinThread();
    CWinThread(KVO_THREADPROC function, LPVOID parameter);
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES sa = NULL) override;
    ~CWinThread() override;

    MSG m_msgCur;
    UINT m_nMsgLast;
    POINT m_ptCursorLast;

protected:
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual int ExitInstance();

private:
    void InitClass();
    static unsigned __stdcall ThreadProc(void* startRecord);
};

}  // namespace _Kvo

// Waits for the object while dispatching the calling thread's window messages. Returns
// WAIT_OBJECT_0, WAIT_TIMEOUT, a failure, or 0x81 when a WM_QUIT is queued (left queued).
DWORD WaitWithMessages(HANDLE object, DWORD timeout);
