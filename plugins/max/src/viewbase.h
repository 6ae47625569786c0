// CKvoViewBase: what the plug-in's view helpers share -- the host's core interface and
// the view operations every navigation object, undo record and the utility object use:
// the reference frame of the device's axes, the scale of a view, switching a viewport's
// view type, redraws and the tests of what a viewport shows.
//
// Threads: the host's user-interface thread only, like every host call.
#pragma once
#include "coreinterface.h"

// A text literal of the host's character width.
#ifdef KVO_ANSI
#define KVO_M(s) s
#else
#define KVO_M(s) L##s
#endif

class CKvoViewBase {
public:
    explicit CKvoViewBase(Interface* core = NULL) : m_pCore(core) {}
    virtual ~CKvoViewBase() {}

    // By the host's reference coordinate system: 4 or 5 with a selection the first
    // selected node's transform axis; 1, and 4 or 5 without selection, the viewport's
    // camera transform or the inverse of its view matrix; otherwise the identity.
    virtual void GetReferenceMatrix(Matrix3& out, HWND window);
    // The viewport's world width at the point; 1 when its magnitude is below 1.
    virtual float GetViewScale(HWND window, const Point3& point);
    // Runs the host's view command of the type on the window's viewport, which is active
    // meanwhile; types without a command do nothing.
    virtual void SetViewType(HWND window, int type);
    virtual void OnHook1() {}
    virtual void OnHook2() {}
    virtual void OnHook3() {}
    virtual void OnHook4() {}
    virtual void OnHook5() {}

    Interface* GetCore() const { return m_pCore; }
    // Redraws the host's views at the current time.
    void Redraw(DWORD flags);
    // A user, perspective, camera or spot view, or one the host reports as perspective.
    static bool Is3DView(ViewExp* view);
    // After removing scale, |m00| and |m11| are each near 0 or near 1.
    static bool IsAxisAligned(const Matrix3& m);

protected:
    Interface* m_pCore;
};
