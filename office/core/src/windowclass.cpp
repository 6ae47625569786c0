/*
 * Finds the scroll bar controls that serve a window. The base search walks the children itself and
 * asks IsWindowScrollbar; the enumeration carries a KofScrollbarSearch through
 * EnumChildScrollbarProc to TakeScrollbar. Both ways check class, direction and position and set
 * the bar's style before it is stored, since SetScrollbar goes by that style. The Acrobat and
 * PageMaker classes replace the search to suit their own window layouts.
 */
#include <initializer_list>
#include "kofcore/kofwindow.h"
#include "scrollsearch.h"

namespace kof {

// SBS_HORZ is 0, so a horizontal bar is known by the absence of the other bits; a size box or size
// grip gives 0, no direction.
DWORD ScrollbarDirection(HWND bar)
{
    switch (GetWindowLongW(bar, GWL_STYLE) & (SBS_VERT | SBS_SIZEBOX | SBS_SIZEGRIP)) {
    case SBS_VERT:
        return KOF_VSCROLL;
    case SBS_HORZ:
        return KOF_HSCROLL;
    default:
        return 0;
    }
}

DWORD DisabledBit(HWND window)
{
    return !IsWindowVisible(window) || !IsWindowEnabled(window) ? KOF_SCROLLDISABLED : 0;
}

// Compares only along the bar's length, not its distance from the rectangle. A vertical bar from 0
// to 100 and a rectangle from 100 to 200 merely touch, which does not count.
bool OverlapsAcross(const RECT& bar, const RECT& rect, DWORD direction)
{
    if (direction == KOF_VSCROLL)
        return bar.top < rect.bottom && bar.bottom > rect.top;
    return bar.left < rect.right && bar.right > rect.left;
}

bool TakeScrollbar(HWND window, KofScrollbarSearch& search, bool directChild)
{
    CKofHWND bar(window);
    if (!bar.IsScrollbar() || search.target == NULL)
        return false;
    if (directChild && !bar.IsChild(search.target->m_hWnd))
        return false;
    // Disabled bars are taken only when the search asks for them with KOF_SCROLLDISABLED.
    if ((search.flags & KOF_SCROLLDISABLED) == 0 && !IsWindowEnabled(window))
        return false;
    DWORD direction = ScrollbarDirection(window);
    if (direction == 0 || (search.flags & direction) == 0)
        return false;
    RECT r = {};
    GetWindowRect(window, &r);
    // A rectangle with right and bottom 0 means that the position does not matter.
    bool anywhere = search.rect.right == 0 && search.rect.bottom == 0;
    if (!anywhere && !OverlapsAcross(r, search.rect, direction))
        return false;
    bar.SetStyle(direction | DisabledBit(window));
    if (direction == KOF_VSCROLL)
        search.target->SetVScrollbar(bar);
    else
        search.target->SetHScrollbar(bar);
    search.found = window;
    return true;
}

KofScrollbarSearch ScrollbarSearch(DWORD flags, HWND rectOf, CKofWindow* target)
{
    // The size lets EnumChildScrollbarProc check the record it gets through its LPARAM.
    KofScrollbarSearch search = {sizeof(KofScrollbarSearch), flags, NULL, {0, 0, 0, 0}, target};
    GetWindowRect(rectOf, &search.rect);
    return search;
}

}  // namespace kof

bool CKof_WindowClass::IsWindowScrollbar(CKofHWND& candidate, const RECT& rect, DWORD flags)
{
    if (!candidate.HasWindow())
        return false;
    WINDOWINFO info = {};
    info.cbSize = sizeof info;
    if (!GetWindowInfo(candidate, &info))
        return false;
    DWORD disabled = (info.dwStyle & WS_VISIBLE) == 0 ? KOF_SCROLLDISABLED : info.dwStyle & WS_DISABLED;
    if (!candidate.IsScrollbar())
        return false;
    DWORD direction = kof::ScrollbarDirection(candidate);
    if (direction == 0 || (flags & direction) == 0 || !kof::OverlapsAcross(info.rcWindow, rect, direction))
        return false;
    candidate.SetStyle(disabled | direction);
    return true;
}

// Looks among the children of h for bars alongside w, at most one for each direction, and stores
// them in w. When both are found the horizontal one is returned, as it is searched last.
HWND CKof_WindowClass::FindChildScrollbar(HWND h, DWORD flags, CKofWindow& w)
{
    RECT rect = {};
    GetWindowRect(w, &rect);
    HWND found = NULL;
    for (DWORD direction : {KOF_VSCROLL, KOF_HSCROLL}) {
        if ((flags & direction) == 0)
            continue;
        for (HWND child = GetWindow(h, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
            if (child == w.m_hWnd)
                continue;
            // A scroll bar itself, or the first child of another window.
            CKofHWND candidate(child);
            if (!candidate.IsScrollbar())
                candidate = GetWindow(child, GW_CHILD);
            if (candidate.IsScrollbar() && IsWindowScrollbar(candidate, rect, direction)) {
                w.SetScrollbar(candidate);
                found = candidate;
                break;
            }
        }
    }
    return found;
}

// FALSE ends the enumeration, as soon as a bar is taken. EnumChildWindows also visits deeper
// descendants, so TakeScrollbar is told to accept direct children of the target only.
BOOL CALLBACK CKof_WindowClass::EnumChildScrollbarProc(HWND child, LPARAM search)
{
    KofScrollbarSearch* record = reinterpret_cast<KofScrollbarSearch*>(search);
    if (!CKofHWND(child).IsScrollbar())
        return TRUE;
    if (record == NULL || record->size != sizeof(KofScrollbarSearch))
        return FALSE;
    return kof::TakeScrollbar(child, *record, true) ? FALSE : TRUE;
}

HWND CKof_AcrobatClass::FindChildScrollbar(HWND h, DWORD flags, CKofWindow& w)
{
    RECT rect = {};
    GetWindowRect(w, &rect);
    // Each bar is looked for inside a box window; passing the last box continues the search behind
    // it. A box without a bar gives a null handle, which IsWindowScrollbar rejects.
    for (HWND box = FindWindowExW(h, NULL, L"AVL_AVScrollBar", NULL); box != NULL;
         box = FindWindowExW(h, box, L"AVL_AVScrollBar", NULL)) {
        CKofHWND bar(FindWindowExW(box, NULL, L"ScrollBar", NULL));
        if (IsWindowScrollbar(bar, rect, flags)) {
            w.SetScrollbar(bar);
            return bar;
        }
    }
    return NULL;
}

bool CKof_AcrobatClass::IsThisWindowClass(const CKofHWND& window) const
{
    return window.IsWindowClass(L"AVL_AV") || CKofHWND(GetAncestor(window, GA_PARENT)).IsWindowClass(L"AVL_AV");
}

HWND CKof_PageMakerClass::FindChildScrollbar(HWND h, DWORD flags, CKofWindow& w)
{
    // Wraps h as the target, because TakeScrollbar accepts only direct children of the target; w
    // supplies just the rectangle.
    CKofWindow own(h);
    KofScrollbarSearch search = kof::ScrollbarSearch(flags, w, &own);
    EnumChildWindows(h, &CKof_WindowClass::EnumChildScrollbarProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool CKof_PageMakerClass::IsThisWindowClass(const CKofHWND& window) const { return window.IsWindowClass(L"pagemaker"); }
