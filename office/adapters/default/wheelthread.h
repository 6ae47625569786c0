// CKof_WheelThread: repeats mouse-wheel steps for the Default adapter at a rate that grows
// with the newest device value, on a thread of its own.
//
// Lifecycle and threads: the plug-in constructs it (the thread starts idle, at priority
// -7 in a real-time process, else normal). post (plug-in worker thread) hands over the
// target window (null: the keyboard focus window of each step) and the value under the
// lock and wakes the thread: a non-zero value starts the repetition, whose steps follow
// the timer (KofWheelDueTime); a new value takes effect at the next step, 0 ends the
// repetition there. Each step posts WM_MOUSEWHEEL to the target (never sent, so a hung
// window cannot block the thread) or, without a window, injects the wheel through the
// user-interface seams. A failed wait ends the thread. stop (the unloading thread)
// signals the end and waits up to the time-out: false when the thread still runs -- the
// object must then stay allocated (kofadapter.h). The destructor stops it when that was
// not done.
#pragma once
#include <windows.h>
#include "kvolib/kvosync.h"

class CKof_WheelThread {
public:
    CKof_WheelThread();
    ~CKof_WheelThread();
    CKof_WheelThread(const CKof_WheelThread&) = delete;
    CKof_WheelThread& operator=(const CKof_WheelThread&) = delete;

    void post(HWND target, int value);
    bool stop(DWORD timeoutMs = 1000);
    HANDLE getThread() const { return m_thread; }

private:
    static DWORD WINAPI threadProc(LPVOID self);
    DWORD run();
    void step();

    HWND m_target;
    int m_value;
    HANDLE m_thread;
    DWORD m_threadId;
    HANDLE m_timer;
    _Kvo::CEvent m_newValue;
    _Kvo::CEvent m_stop;
    _Kvo::CCriticalSection m_lock;
    bool m_stopped;
};

// The timer's due time after a step with the value, in 100-ns units, negative (relative):
// 500 ms - |value| x 2.4 ms, at least 20 ms.
LONGLONG KofWheelDueTime(int value);
// The position a wheel message carries: the cursor, with each coordinate that lies
// outside the window's rectangle replaced by the rectangle's middle.
POINT KofWheelPosition(POINT cursor, const RECT& window);
// The wheel delta of a value: -120 (down) for values of 0 and above, +120 below.
inline int KofWheelDelta(int value) { return value < 0 ? WHEEL_DELTA : -WHEEL_DELTA; }
