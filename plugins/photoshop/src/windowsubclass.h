// A window's procedure replaced by one of the plug-in's, with the previous one kept so
// that the new procedure can pass messages on and Restore can put it back. 8-bit calls.
#pragma once
#include <windows.h>

class CWindowSubclass {
public:
    CWindowSubclass();
    ~CWindowSubclass();   // Restore
    CWindowSubclass(const CWindowSubclass&) = delete;
    CWindowSubclass& operator=(const CWindowSubclass&) = delete;

    // Puts procedure in place of the window's; false when the window is none.
    bool Attach(HWND window, WNDPROC procedure);
    // Puts the previous procedure back (when the window still exists).
    void Restore();
    // The previous procedure's answer (the default procedure's when there is none).
    LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

    HWND Window() const { return m_window; }
    const char* ClassName() const { return m_className; }

private:
    HWND m_window;
    char m_className[32];
    RECT m_rect;
    WNDPROC m_procedure;
    WNDPROC m_previous;
};
