// The Illustrator adapter (Kof_Illustrator): pans by moving the centre point of the active
// view and zooms by changing the view's zoom factor, through Illustrator's automation
// (IDispatch with four-character DISPIDs); scrolls by scroll-bar lines, horizontally by
// thumb with an accumulator of its own, and pages with keystrokes.
//
// Threads: match on the host's thread; the handlers on the plug-in worker, whose COM
// apartment the automation calls use. The horizontal accumulator is process-wide and
// touched only by the plug-in worker.
#pragma once
#include <oaidl.h>
#include "kofcore/kofplugin.h"

// The DISPIDs: the application's ActiveDocument, the document's ActiveView, the view's
// Zoom (VT_R4) and CenterPoint (an array of two numbers, x and y).
const DISPID KOF_AI_ACTIVE_DOCUMENT = 0x61694144;  // "aiAD"
const DISPID KOF_AI_ACTIVE_VIEW = 0x61694356;      // "aiCV"
const DISPID KOF_AI_ZOOM = 0x61695A4D;             // "aiZM"
const DISPID KOF_AI_CENTER_POINT = 0x61694354;     // "aiCT"

class CKof_IllustratorPlugin : public CKof_Plugin {
public:
    CKof_IllustratorPlugin();
    ~CKof_IllustratorPlugin() override;

    int match(HWND window) override;
    int init() override;
    // The active document window (the active child of the foreground application's
    // "MDIClient") when it is scrollable; the cursor plays no part.
    HWND getMouseCursorPanFocus(CKofWindow& window, DWORD flags) override;
    // Thumb scrolling by the accumulated axis 0: one position per 20000 / range units.
    void thumbLeftRight(const CKof_Event& event) override;

    // Axis 1 zooms, axes 0 and 2 pan.
    void panAndZoom(const CKof_Event& event);
    void panWindow(const CKof_Event& event);
    void zoomInOut(const CKof_Event& event);
    bool stopThreads() { return true; }
};

// Moves the centre point held in the VARIANT (a one-dimensional array of at least two
// numbers, x and y) by dx and dy; false, with the value untouched, for anything else.
bool KofMoveCenterPoint(VARIANT& center, double dx, double dy);
