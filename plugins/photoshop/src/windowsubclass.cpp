/*
 * Swaps a window's procedure for another and keeps the old pointer, through which CallPrevious
 * forwards messages and Restore undoes the swap. An object holds one window at a time, so Attach
 * first releases an earlier one.
 */
#include "windowsubclass.h"

CWindowSubclass::CWindowSubclass() : m_window(NULL), m_className(), m_rect(), m_procedure(NULL), m_previous(NULL) {}

CWindowSubclass::~CWindowSubclass() { Restore(); }

bool CWindowSubclass::Attach(HWND window, WNDPROC procedure)
{
    Restore();
    if (window == NULL || !::IsWindow(window))
        return false;
    m_window = window;
    ::GetClassNameA(window, m_className, sizeof m_className);
    ::GetWindowRect(window, &m_rect);
    m_procedure = procedure;
    m_previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    return true;
}

void CWindowSubclass::Restore()
{
    if (m_window != NULL && m_previous != NULL && ::IsWindow(m_window))
        ::SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    // Cleared even when the window is gone, so a second Restore, such as the destructor's, does
    // nothing.
    m_window = NULL;
    m_previous = NULL;
    m_procedure = NULL;
}

LRESULT CWindowSubclass::CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_previous != NULL)
        return ::CallWindowProcA(m_previous, window, message, wParam, lParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
}
