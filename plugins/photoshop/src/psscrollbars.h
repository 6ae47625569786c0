// The scroll bars of the active document, driven like a user drags their thumbs. Built
// at the start of a gesture, deleted at its end; while it exists the document view is
// subclassed so that its repaints reach the zoom field's state.
#pragma once
#include <windows.h>
#include "windowsubclass.h"

class CPsScrollBars {
public:
    CPsScrollBars();
    ~CPsScrollBars();   // restores the view's procedure

    // Finds the MDI client, the document frame, the view and its two scroll bars below
    // the host's main window; with all five the view is subclassed and true returned.
    bool Find(HWND hostWindow);
    // Moves a thumb by n positions within the bar's range: WM_HSCROLL or WM_VSCROLL
    // (thumb track) to the document frame; nothing when the position stays.
    void ScrollHorizontal(int n) { Scroll(horizontal, WM_HSCROLL, n); }
    void ScrollVertical(int n) { Scroll(vertical, WM_VSCROLL, n); }

    HWND frame, mdiClient, view, horizontal, vertical;
    CWindowSubclass viewSubclass;

private:
    void Scroll(HWND bar, UINT message, int n);
};
