// A window object that subclasses one existing control (replaces its window procedure)
// and sees every message before the control's own procedure.
//
// Lifecycle: construct -> Subclass(control) -> messages reach WindowProc, which calls
// Default for the control's own handling -> Unsubclass (only while the control's
// procedure is still this one; also from the destructor). Threads: the control's thread.
#pragma once
#include <windows.h>

class CKvoSubclass {
public:
    CKvoSubclass() = default;
    virtual ~CKvoSubclass() { Unsubclass(); }
    CKvoSubclass(const CKvoSubclass&) = delete;
    CKvoSubclass& operator=(const CKvoSubclass&) = delete;

    // FALSE when the window is null or already subclassed by this object.
    BOOL Subclass(HWND window);
    // Restores the previous procedure when the window's procedure is still this one.
    void Unsubclass();
    BOOL IsSubclassed() const;
    HWND m_hWnd = nullptr;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC m_previous = nullptr;
};
