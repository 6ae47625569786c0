/*
 * Wraps a window handle with its class name, title and style, and extends it with the window's
 * scroll bars. Class name and title are fetched on first use and then kept until another window is
 * assigned. The style is not read from the system here; the scrollability tests and SetScrollbar
 * go by whatever was set.
 */
#include <wchar.h>
#include "kofcore/kofwindow.h"

namespace {

const CKofHWND g_noWindow;

// Copies at most 259 characters and terminates.
void CopyText(wchar_t* to, const wchar_t* from)
{
    // wcsncpy writes no null when the text fills the space, hence the next line.
    wcsncpy(to, from, KOF_WINDOW_TEXT - 1);
    to[KOF_WINDOW_TEXT - 1] = L'\0';
}

}  // namespace

const CKofHWND& KofNoWindow() { return g_noWindow; }

CKofHWND::CKofHWND() : m_hWnd(NULL), m_style(0)
{
    m_className[0] = m_title[0] = L'\0';
}

CKofHWND::CKofHWND(HWND window) : CKofHWND() { m_hWnd = window; }

CKofHWND::CKofHWND(const CKofHWND& other) : CKofHWND() { *this = other; }

CKofHWND& CKofHWND::operator=(const CKofHWND& other)
{
    if (this == &other)
        return *this;
    m_hWnd = other.m_hWnd;
    CopyText(m_className, other.m_className);
    CopyText(m_title, other.m_title);
    m_style = other.m_style;
    return *this;
}

CKofHWND& CKofHWND::operator=(HWND window)
{
    SetHWND(window);
    return *this;
}

// The kept texts are emptied first; otherwise the new handle would answer with the old window's
// class and title.
void CKofHWND::SetHWND(HWND window)
{
    InitClass();
    m_hWnd = window;
}

void CKofHWND::InitClass()
{
    m_hWnd = NULL;
    m_className[0] = m_title[0] = L'\0';
    m_style = 0;
}

const wchar_t* CKofHWND::GetClassNameW() const
{
    // The empty window is shared by every thread: nothing is ever written into it.
    if (m_className[0] == L'\0' && m_hWnd != NULL) {
        wchar_t name[KOF_WINDOW_TEXT] = L"";
        if (::GetClassNameW(m_hWnd, name, KOF_WINDOW_TEXT) > 0) {
            // Kept in lower case, so that IsScrollbar and IsWindowClass can compare without regard
            // to case.
            CharLowerW(name);
            CopyText(m_className, name);
        }
    }
    return m_className;
}

const wchar_t* CKofHWND::GetWindowTextW() const
{
    if (m_title[0] == L'\0' && m_hWnd != NULL) {
        wchar_t title[KOF_WINDOW_TEXT] = L"";
        // WM_GETTEXT also reaches controls of other processes, whose text the system's
        // GetWindowTextW does not fetch. The call waits for the window's thread, and an empty
        // title is asked for again each time.
        SendMessageW(m_hWnd, WM_GETTEXT, KOF_WINDOW_TEXT, reinterpret_cast<LPARAM>(title));
        title[KOF_WINDOW_TEXT - 1] = L'\0';
        CopyText(m_title, title);
    }
    return m_title;
}

bool CKofHWND::IsWindowClass(const wchar_t* text) const
{
    if (text == NULL)
        return false;
    wchar_t lower[KOF_WINDOW_TEXT];
    CopyText(lower, text);
    CharLowerW(lower);
    // A part of the name is enough: "AVL_AV" also matches the class "AVL_AVScrollBar".
    return wcsstr(GetClassNameW(), lower) != NULL;
}

bool CKofHWND::IsScrollbar() const { return wcscmp(GetClassNameW(), L"scrollbar") == 0; }

bool CKofHWND::IsWindowTitle(const wchar_t* text) const { return text != NULL && wcsstr(GetWindowTextW(), text) != NULL; }

bool CKofHWND::IsWindowText(const wchar_t* text) const { return text != NULL && wcscmp(GetWindowTextW(), text) == 0; }

// True for the direct parent only: a grandchild of h does not count.
bool CKofHWND::IsChild(HWND h) const { return m_hWnd != NULL && GetAncestor(m_hWnd, GA_PARENT) == h; }

bool CKofHWND::IsScrollable(DWORD flags) { return (m_style & flags) != 0 && (m_style & KOF_SCROLLDISABLED) == 0; }

CKofWindow::CKofWindow() : m_vScrollbarParent(NULL), m_hScrollbarParent(NULL) {}

CKofWindow::CKofWindow(HWND window) : CKofHWND(window), m_vScrollbarParent(NULL), m_hScrollbarParent(NULL) {}

CKofWindow::CKofWindow(const CKofWindow& other) : CKofWindow() { *this = other; }

CKofWindow::~CKofWindow() {}

CKofWindow& CKofWindow::operator=(const CKofWindow& other)
{
    CKofHWND::operator=(other);
    m_vScrollbar = other.m_vScrollbar;
    m_vScrollbarParent = other.m_vScrollbarParent;
    m_hScrollbar = other.m_hScrollbar;
    m_hScrollbarParent = other.m_hScrollbarParent;
    return *this;
}

CKofWindow& CKofWindow::operator=(HWND window)
{
    InitClass();
    SetHWND(window);
    return *this;
}

void CKofWindow::InitClass()
{
    m_vScrollbar.InitClass();
    m_hScrollbar.InitClass();
    m_vScrollbarParent = m_hScrollbarParent = NULL;
}

// The switch compares the whole value, so flags with a further bit give the empty window. For both
// directions the horizontal bar goes first.
const CKofHWND& CKofWindow::GetScrollbar(DWORD flags) const
{
    switch (flags) {
    case KOF_HSCROLL:
        return m_hScrollbar;
    case KOF_VSCROLL:
        return m_vScrollbar;
    case KOF_BOTHSCROLL:
        return m_hScrollbar.HasWindow() ? m_hScrollbar : m_vScrollbar;
    default:
        return KofNoWindow();
    }
}

// The bar's style chooses the place, so it has to be set before: without a direction bit nothing
// is stored, with both bits both places are filled.
void CKofWindow::SetScrollbar(const CKofHWND& scrollbar)
{
    DWORD direction = scrollbar.GetStyle() & KOF_BOTHSCROLL;
    if (direction & KOF_HSCROLL)
        m_hScrollbar = scrollbar;
    if (direction & KOF_VSCROLL)
        m_vScrollbar = scrollbar;
}

bool CKofWindow::IsScrollable(DWORD)
{
    if ((m_style & KOF_BOTHSCROLL) != 0 && (m_style & KOF_SCROLLDISABLED) == 0)
        return true;
    CKofHWND& bar = m_hScrollbar.HasWindow() ? m_hScrollbar : m_vScrollbar;
    return bar.IsScrollable(KOF_BOTHSCROLL);
}
