// The Outlook adapter (Kof_Outlook): Outlook's main window ("rctrl_renwnd32") is a
// patchwork of controls, so its four scrolling functions choose for each pan-focus window
// a way to move by its class: keystrokes (Alt+arrows in the calendar's date picker,
// Ctrl+arrows in the message grid, cursor keys), scroll-bar lines, the autoscroll or the
// middle-button emulation. Through Outlook's automation (IDispatch, by member name) it
// opens the next or previous item of an open item window and steps the calendar between
// its Day, Work Week, Week and Month views.
//
// Threads: the constructing thread (the host's, which also runs match) enters a COM
// apartment; match's lookup runs on the bounded call's thread; the handlers run on the
// plug-in worker in its own apartment. Keystroke
// steps send their whole sequence in one SendInput call.
#pragma once
#include "kofadapters/boundedcall.h"
#include "kofadapters/kofapartment.h"
#include "kofcore/kofplugin.h"

class CKof_OutlookPlugin : public CKof_Plugin {
public:
    CKof_OutlookPlugin();
    ~CKof_OutlookPlugin() override;

    int match(HWND window) override;
    int init() override;
    // Also the date picker, and (horizontally) an "AfxWndA" window beside one.
    bool isWindowScrollable(CKofWindow& window, DWORD flags) override;

    void IAutoScrollLeftRight(const CKof_Event& event);
    void IAutoScrollUpDown(const CKof_Event& event);
    void IScrollLeftRight(const CKof_Event& event);
    void IScrollUpDown(const CKof_Event& event);
    // Alt+Up/Down (date gate); Ctrl+Left/Right (grid gate).
    void datePickerStep(const CKof_Event& event);
    void gridStep(const CKof_Event& event);
    void nextItem(const CKof_Event& event);
    void previousItem(const CKof_Event& event);
    void zoomCalendar(const CKof_Event& event);
    bool stopThreads() { return m_matchCalls.stop(); }

    // A window of a class holding "rctrl_renwnd32" whose title holds "DatePicker".
    static bool isDatePicker(const CKofHWND& window);

protected:
    CTrigger m_dateGate;
    CTrigger m_gridGate;
    CTrigger m_calendarGate;

private:
    void dispatch(const CKof_Event& event, bool vertical, bool autoscroll);
    // A of the choice table: the date picker's pan focus is dropped, then the grid's step
    // or cursor keys; B: the same without the drop.
    void datePickerLeftRight(const CKof_Event& event);
    void gridOrCursorLeftRight(const CKof_Event& event);
    void halfAutoScrollUpDown(const CKof_Event& event);
    void halfMbuttonUpDown(const CKof_Event& event);
    void ignore(const CKof_Event&) {}
    void executeItemControl(const CKof_Event& event, int id);

    CKof_BoundedCall m_matchCalls;
    CKof_Apartment m_apartment;
    bool m_gridFocus = false;  // read once per wrapper call
};
