// The base of every office adapter's plug-in: CKof_Plugin. An adapter derives from it,
// supplies match and its function tables, and hands the core its CKof_Application part
// (load). Everything an adapter does to other programs' windows goes through these
// primitives: line and thumb scrolling of the window under the mouse cursor (the pan
// focus), autoscroll and middle-button panning, keystrokes, the wheel, history, the
// clipboard and application starts, and the shaping of motion values.
//
// Lifecycle and threads: the adapter's load constructs the object (the constructor runs
// CKof_Plugin::init; an adapter's own init calls it first) and its unload destroys it.
// Every member runs on the adapter's worker thread (kofpluginthread.h) from the
// callbacks of its function table; messages to other programs' windows are sent
// synchronously from there. The two accumulators of thumb scrolling are shared by every
// adapter of the process (atomic values). While a mode of autoscroll or middle-button
// panning runs, the worker's input state is attached to the target's thread; every end
// of a mode shows the cursor again as often as the mode hid it and detaches. The
// destructor does not detach.
//
// Input goes through the user-interface seams (uiseams): SendInput, the cursor's
// position, shape and visibility, the physical key state and the message box; window
// queries, messages, capture and the attachment are the system's.
//
// Direction flags are the window-style bits of kofwindow.h: KOF_VSCROLL, KOF_HSCROLL,
// both for either, and KOF_SCROLLDISABLED to accept disabled scroll bars in searches.
#pragma once
#include "kofpluginthread.h"
#include "kofwindow.h"

struct KofModeVariant;

class KOF_API CKof_Plugin : public CKof_WindowClass, public CKof_PluginThread {
public:
    CKof_Plugin();
    CKof_Plugin(const CKof_Plugin&) = delete;
    CKof_Plugin& operator=(const CKof_Plugin&) = delete;

    // What the search for the pan focus asks of each candidate (its scroll bars are
    // filled in).
    virtual bool isWindowScrollable(CKofWindow& window, DWORD flags);
    // The window to scroll, in this order: the window under the cursor (a scroll bar
    // stands for the window it scrolls), the pan focus, the two earlier ones, the focus
    // window; each must pass isWindowScrollable. Stored in the argument (emptied when
    // none passes); its handle, or null.
    virtual HWND getMouseCursorPanFocus(CKofWindow& window, DWORD flags);
    // One scroll-bar line per step of the direction's trigger (axis 0: positive down or
    // right); a non-motion event resets the trigger.
    virtual void lineLeftRight(const CKof_Event& event);
    // Axis 0 horizontally, axis 1 vertically.
    virtual void linePan(const CKof_Event& event);
    virtual void lineUpDown(const CKof_Event& event);
    // Moves the thumb by the accumulated axis 0: a full sweep takes about 20000 units.
    virtual void thumbLeftRight(const CKof_Event& event);
    virtual void thumbPan(const CKof_Event& event);
    virtual void thumbUpDown(const CKof_Event& event);

    // Resets the emulation state and the triggers; 1.
    int init() override;
    ~CKof_Plugin() override;

    // Pan focus and its history (the two most recent earlier ones, most recent first).
    const CKofWindow& getPanFocus() const { return m_panFocus; }
    const CKofWindow& getCurrentPanFocus() const { return m_panFocus; }
    void setPanFocus(const CKofWindow& window);
    // The entry, or the empty window when it is gone, hidden or disabled.
    const CKofWindow& getPreviousPanFocus(int index) const;
    // The deepest enabled, visible window under the cursor (or the point) inside the
    // foreground thread's active window; null for the active window itself.
    HWND getWindowUnderCursor();
    HWND getActiveWindowFromPoint(const POINT& point);

    // Scroll-bar searches.
    HWND findChildScrollbar(HWND window, DWORD flags, CKofWindow& target);
    HWND findDescendantScrollbar(HWND parent, DWORD flags, CKofWindow& target);
    CKofWindow findScrollableWindow(HWND window, DWORD flags);
    HWND findScrollbarParent(HWND scrollbar);
    static BOOL CALLBACK EnumScrollBarProc(HWND window, LPARAM search);
    static BOOL CALLBACK EnumScrollableWindowProc(HWND window, LPARAM search);

    // The operations above on the window under the cursor: a motion event chooses the
    // pan focus afresh (the old one first gets a zero event), a zero or button event
    // clears it.
    void ILineUpDown(const CKof_Event& event);
    void ILineLeftRight(const CKof_Event& event);
    void ILinePan(const CKof_Event& event);
    void IThumbUpDown(const CKof_Event& event);
    void IThumbLeftRight(const CKof_Event& event);
    void IThumbPan(const CKof_Event& event);
    void IPanWindow(const CKof_Event& event);

    // Autoscroll (started by a middle click) and middle-button panning (the button held):
    // motion moves the cursor away from the origin; a zero or button event ends the mode
    // and puts the cursor back. Where no mode is possible (a menu is open, another party
    // holds the capture), line scrolling stands in.
    void autoScroll(const CKof_Event& event);
    void autoScrollLeftRight(const CKof_Event& event);
    void autoScrollUpDown(const CKof_Event& event);
    void mbuttonPan(const CKof_Event& event);
    void mbuttonLeftRight(const CKof_Event& event);
    void mbuttonUpDown(const CKof_Event& event);
    bool isAutoscrollPossible();
    bool attachThread(HWND window);
    void detachThread();
    bool isThreadAttached(HWND window) const;
    bool hideThreadCursor(HWND window);
    HWND findOriginMarker(HWND window);
    bool hideAutoScrollOrigin(HWND window, POINT point);
    // 0 when the capture came (window given) or went (null), 258 after the time-out
    // (at most about 1001 ms).
    DWORD waitForMouseCapture(HWND window, DWORD milliseconds);
    bool findSafeIEPos(HWND window);

    // Input for the foreground application. "On press" members act on a button press or
    // a motion event; zero events and releases send nothing.
    void mouseWheel(const CKof_Event& event);
    void cursorLeftRight(const CKof_Event& event);
    void cursorUpDown(const CKof_Event& event);
    void cursor(const CKof_Event& event);
    void pageUp(const CKof_Event& event);
    void pageDown(const CKof_Event& event);
    void ctrlPageUp(const CKof_Event& event);
    void ctrlPageDown(const CKof_Event& event);
    void altPageUp(const CKof_Event& event);
    void altPageDown(const CKof_Event& event);
    void back(const CKof_Event& event);
    void forward(const CKof_Event& event);
    void copy(const CKof_Event& event);
    void cut(const CKof_Event& event);
    void paste(const CKof_Event& event);
    void escape(const CKof_Event& event);
    // Brings the application's window to the front, or starts it.
    void startWord(const CKof_Event& event);
    void startExcel(const CKof_Event& event);
    void startCalculator(const CKof_Event& event);
    void startExplorer(const CKof_Event& event);
    void startPowerpoint(const CKof_Event& event);
    void startOutlook(const CKof_Event& event);
    // Runs the open command of the user's mail or calendar client.
    void startMail(const CKof_Event& event);
    void startCalendar(const CKof_Event& event);
    // The path registered for the executable under App Paths into the buffer (size in
    // bytes: in the capacity, out the bytes stored, the terminator included); the
    // registry status.
    LONG getAppPath(const wchar_t* executable, BYTE* buffer, DWORD* size);

    // Motion shaping. The curves rescale axes 0 and 1 and return the event.
    CKof_Event& nonLinearTransformation(CKof_Event& event);
    CKof_Event& nonLinearTransformationExp(CKof_Event& event, int minimum, double scale);
    void setMotionDeadband(double radius) { m_deadbandRadius = radius; }
    // Axes 0 and 1 become the dead band's output point; true when the input stayed
    // inside the band. Null recentres.
    bool motionDeadband(int* axes);
    // Quantises axes 0 and 1 to the speed levels of a browser's autoscroll; null (or both
    // 0) restarts the cycle.
    void ieMotionTransformation(int* axes);

protected:
    POINT m_origin;       // screen
    POINT m_savedCursor;  // screen
    RECT m_targetRect;    // screen: client area of the window driven
    CKofWindow m_previousPanFocus[2];
    CKofWindow m_panFocus;
    CKofWindow m_noWindow;
    HWND m_attachedWindow;
    CVector2D m_deadbandPoint;
    double m_deadbandRadius;
    int m_lowSteps[2];
    int m_highSteps[2];
    CKof_AcrobatClass m_acrobat;
    CKof_PageMakerClass m_pageMaker;
    CTrigger m_triggers[4];  // horizontal lines, vertical lines, left/right keys, up/down keys
    DWORD m_attachedThread;  // the thread of the attached window, kept should it vanish
    int m_cursorHides;       // ShowCursor(FALSE) calls of the running mode

private:
    typedef void (CKof_Plugin::*Operation)(const CKof_Event&);
    void panFocusOperation(const CKof_Event& event, DWORD flags, Operation operation);
    void lineScroll(const CKof_Event& event, bool vertical);
    void thumbScroll(const CKof_Event& event, bool vertical);
    void runMode(const CKof_Event& event, const KofModeVariant& variant);
    bool startMode(const CKof_Event& event, const KofModeVariant& variant, GUITHREADINFO& gui);
    void stepMode(const CKof_Event& event, const KofModeVariant& variant, const GUITHREADINFO& gui);
    void endMode(const KofModeVariant& variant, const GUITHREADINFO& gui, bool middleDown);
    void cursorKey(const CKof_Event& event, int trigger, WORD negativeKey, WORD positiveKey);
    void startApplication(const wchar_t* windowClass, const wchar_t* executable);
    void startClient(HKEY clientRoot, const wchar_t* clientKey, const wchar_t* commandKey);
};
