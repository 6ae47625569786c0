// The Photoshop adapter (Kof_Photoshop): pans the active document window (the active
// child of the MDI client, dialog item 1 of the root owner of the foreground window) by
// moving its scroll-bar thumbs, and zooms by typing a new percentage into Photoshop's
// zoom box (zoombox.h) and pressing Enter. While the user holds the left mouse button
// both pause. No automation.
//
// Threads: match on the host's thread; the handlers on the plug-in worker, which
// attaches its input to the zoom box's thread for the moment it takes the focus.
#pragma once
#include "kofcore/kofplugin.h"

class CKof_PhotoshopPlugin : public CKof_Plugin {
public:
    CKof_PhotoshopPlugin();
    ~CKof_PhotoshopPlugin() override;

    int match(HWND window) override;
    int init() override;
    // The active document window when it is scrollable; the cursor plays no part.
    HWND getMouseCursorPanFocus(CKofWindow& window, DWORD flags) override;
    // Only while the left mouse button is up.
    void thumbPan(const CKof_Event& event) override;

    // Axis 1 zooms, axes 0 and 2 pan.
    void panAndZoom(const CKof_Event& event);
    void zoomInOut(const CKof_Event& event);
    bool stopThreads() { return true; }

    // The active document window of the foreground application, or null.
    static HWND activeDocument();
};
