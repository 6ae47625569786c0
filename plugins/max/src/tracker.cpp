// The viewport tracker.
#include "tracker.h"

bool CKvoViewportTracker::Init(Interface* core)
{
    m_pCore = core;
    // Clears first, so a start without an active viewport leaves no windows from an earlier one.
    Release();
    ViewExp* view = core != NULL ? core->GetActiveViewport() : NULL;
    if (view == NULL)
        return false;
    const HWND window = view->GetHWnd();
    core->ReleaseViewport(view);
    m_hParent = ::GetParent(window);
    ::GetClassNameW(window, m_szClass, 260);
    HWND previous = NULL;
    // Each search continues after the window found before. With fewer than four, the remaining
    // entries stay NULL from Release.
    for (int i = 0; i < 4; ++i) {
        previous = ::FindWindowExW(m_hParent, previous, m_szClass, NULL);
        if (previous == NULL)
            break;
        m_hWindows[i] = previous;
    }
    return true;
}

void CKvoViewportTracker::Release()
{
    m_hLast3D = m_hParent = NULL;
    m_szClass[0] = 0;
    for (HWND& w : m_hWindows)
        w = NULL;
}

bool CKvoViewportTracker::Is3DViewport(HWND window)
{
    ViewExp* view = m_pCore != NULL && window != NULL ? m_pCore->GetViewport(window) : NULL;
    if (view == NULL)
        return false;
    bool result = Is3DView(view);
    // A user view without perspective counts as 3D by its type, but not while it looks straight
    // along an axis.
    if (result && !view->IsPerspView()) {
        Matrix3 affine;
        view->GetAffineTM(affine);
        result = !IsAxisAligned(affine);
    }
    m_pCore->ReleaseViewport(view);
    return result;
}

HWND CKvoViewportTracker::Active()
{
    ViewExp* view = m_pCore != NULL ? m_pCore->GetActiveViewport() : NULL;
    if (view == NULL)
        return NULL;
    const HWND window = view->GetHWnd();
    m_pCore->ReleaseViewport(view);
    // Only a 3D viewport is remembered; the active window is returned either way.
    if (Is3DViewport(window))
        m_hLast3D = window;
    return window;
}

HWND CKvoViewportTracker::Last3D()
{
    ViewExp* view = m_pCore != NULL ? m_pCore->GetActiveViewport() : NULL;
    HWND active = NULL;
    if (view != NULL) {
        active = view->GetHWnd();
        m_pCore->ReleaseViewport(view);
    }
    if (Is3DViewport(active))
        return m_hLast3D = active;
    // The remembered window is tested anew, since it may have been hidden, closed or switched to a
    // flat view since. Only then are the stored windows tried in order, and the one found is
    // remembered.
    if (m_hLast3D != NULL && ::IsWindowVisible(m_hLast3D) && Is3DViewport(m_hLast3D))
        return m_hLast3D;
    for (HWND w : m_hWindows)
        if (w != NULL && ::IsWindowVisible(w) && Is3DViewport(w))
            return m_hLast3D = w;
    return NULL;
}
