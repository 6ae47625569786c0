// The message thread: delivers window messages to other windows from a worker thread, in
// order, coalescing obsolete requests.
#pragma once
#include <deque>
#include "kvosync.h"
#include "kvothread.h"

namespace _Kvo {

// One queued message. A WM_COPYDATA carries an owned copy of its data.
class CMsg {
public:
    CMsg();
    CMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL synchronous);
    CMsg(const CMsg& other);
    CMsg(CMsg&& other) noexcept;
    CMsg& operator=(const CMsg& other);
    CMsg& operator=(CMsg&& other) noexcept;
    virtual ~CMsg();

    // Posts, or sends with a limit of 5 seconds (synchronous or WM_COPYDATA). Zero: failed.
    LRESULT Send() const;
    // Whether this message makes the other one obsolete.
    BOOL IsEqual(const CMsg& other) const;

    BOOL m_bSync;
    MSG m_msg;

private:
    void CopyData(LPARAM lParam);
    void FreeData();
};

class CMsgQueue {
public:
    CMsgQueue();
    virtual ~CMsgQueue();
    BOOL Add(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL synchronous);
    BOOL Pop(CMsg& out, BOOL remove);
    BOOL RemoveAll();
    HANDLE GetEvent() const { return m_event.m_hObject; }
    size_t GetCount();

    CCriticalSection m_lock;
    CEvent m_event;  // signalled while the queue holds messages
    std::deque<CMsg> m_messages;
};

class CMessageThread {
public:
    explicit CMessageThread(BOOL enabled);
    virtual ~CMessageThread();
    CMessageThread(const CMessageThread&) = delete;
    CMessageThread& operator=(const CMessageThread&) = delete;

    BOOL Start(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES sa = NULL);
    BOOL Stop();
#pragma push_macro("PostMessage")
#pragma push_macro("SendMessage")
#undef PostMessage
#undef SendMessage
    BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL PostMessageW(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessage(w, m, wp, lp); }
    BOOL PostMessageA(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessage(w, m, wp, lp); }
    BOOL SendMessageW(HWND w, UINT m, WPARAM wp, LPARAM lp) { return SendMessage(w, m, wp, lp); }
    BOOL SendMessageA(HWND w, UINT m, WPARAM wp, LPARAM lp) { return SendMessage(w, m, wp, lp); }
#pragma pop_macro("SendMessage")
#pragma pop_macro("PostMessage")

    CThread* m_pThread;
    CMsgQueue m_queue;
    CEvent m_stop;
    BOOL m_bEnabled;

private:
    BOOL Queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL synchronous);
    static UINT WorkerLoop(LPVOID self);
};

}  // namespace _Kvo
