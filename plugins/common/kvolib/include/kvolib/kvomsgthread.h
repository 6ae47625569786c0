// The message thread: delivers window messages to other windows from a worker thread, in
// order, coalescing obsolete requests.
#pragma once
#include <functional>
#include <list>
#include <unordered_map>
#include "kvosync.h"
#include "kvothread.h"

namespace _Kvo {

// What a queued message stands for: two messages with equal keys set the same setting,
// so the newer makes the older obsolete. Messages without a key replace nothing.
struct CMsgKey {
    HWND window;
    UINT message;
    DWORD item;    // the setting: 1 a posted assignment, 8 a button name, 13 the info line
    DWORD index;   // which one of them (button; 0 for the info line)
    bool operator==(const CMsgKey& other) const
    {
        return window == other.window && message == other.message && item == other.item && index == other.index;
    }
};

struct CMsgKeyHash {
    size_t operator()(const CMsgKey& key) const
    {
        return std::hash<ULONG_PTR>()((ULONG_PTR)key.window) ^ ((size_t)key.message * 31u) ^
               ((size_t)key.item << 20) ^ (size_t)key.index;
    }
};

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
    // Whether this message makes the other one obsolete: both have a key, and it is the same.
    BOOL IsEqual(const CMsg& other) const;
    // The key of a message that a newer one may replace; false for any other message.
    bool GetKey(CMsgKey& key) const;

    BOOL m_bSync;
    MSG m_msg;

private:
    void CopyData(LPARAM lParam);
    void FreeData();
};

// The queue: oldest first; a message added replaces the queued one with its key, found
// through an index, so adding costs the same however long the queue is.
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
    std::list<CMsg> m_messages;
    // The queued message of each key (at most one: an add removes the older).
    std::unordered_map<CMsgKey, std::list<CMsg>::iterator, CMsgKeyHash> m_keyed;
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
