// CKvoViewportTracker: which viewport the device's motion goes to. It knows the host's
// viewport windows (children of one parent, of one window class) and remembers the last
// viewport that showed a 3D view, for the setting that keeps motion on it.
//
// Lifecycle: Init when the plug-in starts (with the host's active viewport), Release when
// it goes. Threads: the host's user-interface thread only.
#pragma once
#include "viewbase.h"

class CKvoViewportTracker : public CKvoViewBase {
public:
    // Stores the active viewport's parent, class and the first four windows of that class
    // below the parent; false (and everything cleared) without an active viewport.
    bool Init(Interface* core);
    void Release();
    // The active viewport's window; a 3D viewport becomes the last 3D viewport.
    HWND Active();
    // The active viewport when it is 3D, else the remembered one or the first stored window
    // that is visible and 3D; null when none is.
    HWND Last3D();
    // A 3D view that is not an orthographic view along the axes.
    bool Is3DViewport(HWND window);

private:
    HWND m_hLast3D = NULL;
    HWND m_hParent = NULL;
    wchar_t m_szClass[260] = {};
    HWND m_hWindows[4] = {};
};
