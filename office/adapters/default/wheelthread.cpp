/*
 * Turns the newest device value into a train of mouse-wheel notches. post stores target and value
 * as one pair under the lock and sets an event; run, on its own thread, waits for stop, timer or
 * that event and calls step. Each step sends one notch and arms the timer that leads to the next,
 * so the value changes pace and direction, not the size of a notch. stop has to see the thread end
 * before it closes the timer, because run still uses that handle.
 */
#include "wheelthread.h"
#include <stdlib.h>
#include "kofadapters/automationworker.h"
#include "kofadapters/kofadapter.h"
#include "uiseams/uiseams.h"

LONGLONG KofWheelDueTime(int value)
{
    // Value 100 gives 2400000 - 5000000 = -2600000, or 260 ms; from 200 upwards the next line
    // holds the pause at 20 ms.
    LONGLONG due = (LONGLONG)llabs(value) * 24000 - 5000000;
    return due < -200000 ? due : -200000;
}

POINT KofWheelPosition(POINT cursor, const RECT& window)
{
    POINT at = cursor;
    if (at.x < window.left || at.x > window.right)
        at.x = (window.left + window.right) / 2;
    if (at.y < window.top || at.y > window.bottom)
        at.y = (window.top + window.bottom) / 2;
    return at;
}

CKof_WheelThread::CKof_WheelThread()
    : m_target(NULL), m_value(0), m_thread(NULL), m_threadId(0), m_timer(NULL), m_newValue(FALSE, FALSE),
      m_stop(FALSE, FALSE), m_stopped(false)
{
    m_timer = CreateWaitableTimerW(NULL, FALSE, NULL);
    m_thread = CreateThread(NULL, 0, &CKof_WheelThread::threadProc, this, 0, &m_threadId);
    if (m_thread != NULL)
        KofSetThreadPriority(m_thread);
}

CKof_WheelThread::~CKof_WheelThread() { stop(); }

void CKof_WheelThread::post(HWND target, int value)
{
    m_lock.Lock();
    m_target = target;
    m_value = value;
    m_lock.Unlock();
    m_newValue.SetEvent();
}

bool CKof_WheelThread::stop(DWORD timeoutMs)
{
    if (m_stopped)
        return true;
    m_stop.SetEvent();
    if (m_thread != NULL) {
        if (WaitForSingleObject(m_thread, timeoutMs) != WAIT_OBJECT_0)
            return false;  // still stepping: the caller keeps the object
        CloseHandle(m_thread);
        m_thread = NULL;
        m_threadId = 0;
    }
    if (m_timer != NULL)
        CloseHandle(m_timer);
    m_timer = NULL;
    m_stopped = true;
    return true;
}

DWORD WINAPI CKof_WheelThread::threadProc(LPVOID self) { return static_cast<CKof_WheelThread*>(self)->run(); }

DWORD CKof_WheelThread::run()
{
    // Idle: stop, timer and new values; repeating: stop and timer only.
    HANDLE waits[3] = {m_stop.m_hObject, m_timer, m_newValue.m_hObject};
    DWORD count = 3;
    for (;;) {
        DWORD r = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0)
            break;
        if (r != WAIT_OBJECT_0 + 1 && r != WAIT_OBJECT_0 + 2)
            break;  // a failed wait ends the thread rather than spinning
        m_lock.Lock();
        int value = m_value;
        m_lock.Unlock();
        if (value == 0) {
            count = 3;
            continue;
        }
        // With the event left out of the wait, a burst of posts cannot step faster than the timer.
        count = 2;
        step();
    }
    if (m_timer != NULL)
        CancelWaitableTimer(m_timer);
    return 0;
}

void CKof_WheelThread::step()
{
    m_lock.Lock();
    HWND target = m_target;
    int value = m_value;
    m_lock.Unlock();
    if (target == NULL)
        target = KofForegroundGui().hwndFocus;
    POINT cursor = {};
    uiseams::Ui().GetCursorPos(&cursor);
    WINDOWINFO info = {};
    info.cbSize = sizeof info;
    POINT at = target != NULL && GetWindowInfo(target, &info) ? KofWheelPosition(cursor, info.rcWindow) : cursor;
    int delta = KofWheelDelta(value);
    if (target != NULL) {
        // The casts through short keep negative coordinates intact, as on a monitor left of the
        // primary one.
        PostMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), MAKELPARAM((WORD)(short)at.x, (WORD)(short)at.y));
    } else {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_WHEEL;
        input.mi.mouseData = (DWORD)delta;
        uiseams::Ui().SendInput(1, &input, sizeof input);
    }
    LARGE_INTEGER due;
    due.QuadPart = KofWheelDueTime(value);
    SetWaitableTimer(m_timer, &due, 0, NULL, NULL, FALSE);
    // A value posted during this step loses its event here but not its effect: the timer just
    // armed wakes run, which reads m_value again.
    m_newValue.ResetEvent();
}
