/*
 * Routes a control's messages to a C++ object. The static Proc serves all CKvoSubclass objects: it
 * finds the right one through a window property and calls its WindowProc, and Default passes the
 * message on to the procedure saved in m_previous.
 */
#include "subclass.h"

namespace {
const wchar_t kProperty[] = L"CKvoSubclass";
}

BOOL CKvoSubclass::Subclass(HWND window) {
    if (!window || m_hWnd) return FALSE;
    m_hWnd = window;
    // Set before the procedure is replaced: Proc finds its object only through this property and
    // without it would skip the control's own procedure.
    SetPropW(window, kProperty, this);
    m_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    return TRUE;
}

BOOL CKvoSubclass::IsSubclassed() const {
    // The property test tells this object from another CKvoSubclass, since they share one Proc.
    return m_hWnd && IsWindow(m_hWnd) &&
           reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &Proc &&
           GetPropW(m_hWnd, kProperty) == this;
}

void CKvoSubclass::Unsubclass() {
    if (IsSubclassed()) {
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        RemovePropW(m_hWnd, kProperty);
    }
    m_hWnd = nullptr;
    m_previous = nullptr;
}

LRESULT CKvoSubclass::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_previous ? CallWindowProcW(m_previous, m_hWnd, message, wParam, lParam) : 0;
}

LRESULT CALLBACK CKvoSubclass::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CKvoSubclass*>(GetPropW(window, kProperty));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    try {
        if (message == WM_NCDESTROY) {
            // The control goes: hand it back before its last message.
            WNDPROC previous = self->m_previous;
            // The previous procedure was copied first because Unsubclass clears m_previous.
            self->Unsubclass();
            return CallWindowProcW(previous, window, message, wParam, lParam);
        }
        return self->WindowProc(message, wParam, lParam);
    } catch (...) {
        // An exception must not pass through the system's callback, so the message is answered
        // with 0.
        return 0;
    }
}
