// The start-up banner: a modeless popup with the add-in's picture, created hidden once
// the host has run its first command. It checks every 300 ms whether the host
// application reports itself visible (application DISPID 59), then shows the picture
// for 3 s and hides for good; after 101 checks without the host visible it gives up,
// hidden. A click on the picture hides it at once; Enter and Esc do nothing.
//
// Lifecycle: construct -> Create (hidden, timer started) -> timer checks -> hidden ->
// destroyed with the main add-in object (the window goes with the object). Host
// user-interface thread only; the timer is a window timer of that thread.
#pragma once
#include <windows.h>

class CDlgInit {
public:
    static const UINT_PTR kTimerId = 60608;
    static const int kChecks = 100;   // checks after the first before it gives up

    // The two periods may be shortened by a test.
    CDlgInit(HWND parent, UINT checkPeriodMs = 300, UINT showPeriodMs = 3000);
    ~CDlgInit();
    CDlgInit(const CDlgInit&) = delete;
    CDlgInit& operator=(const CDlgInit&) = delete;

    // The window from dialog resource 17789; false when it cannot be made.
    bool Create();
    // One timer tick (other ids are ignored).
    void OnTimer(UINT_PTR id);

    HWND Window() const { return window_; }
    UINT_PTR TimerId() const { return timerId_; }
    int Ticks() const { return ticks_; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Cancel();

    HWND parent_;
    UINT checkPeriod_, showPeriod_;
    HWND window_ = nullptr;
    UINT_PTR timerId_ = 0;
    int ticks_ = 0;
};
