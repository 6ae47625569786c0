/*
 * Loads menus from resources and implements the ownership rules and drawing helpers of the menu,
 * image list and device context wrappers. LoadMenu finds the module through FindResourceModule and
 * passes the new handle to Attach, which makes the wrapper its owner.
 */
#include <new>
#include <stdlib.h>
#include "kvolib/kvownd.h"

// The deliverable's own module wins, first in the chosen language and then in whatever language
// Windows picks. NULL means neither module has the resource.
HMODULE FindResourceModule(LPCWSTR name, LPCWSTR type)
{
    HMODULE own = GetModuleInstance();
    if (::FindResourceExW(own, type, name, GetResourceLanguage()) || ::FindResourceW(own, name, type))
        return own;
    HMODULE main = ::GetModuleHandleW(NULL);
    if (::FindResourceW(main, name, type))
        return main;
    return NULL;
}

namespace _Kvo {

CMenu::~CMenu()
{
    if (m_bOwned && m_hMenu != NULL)
        ::DestroyMenu(m_hMenu);
}

BOOL CMenu::Attach(HMENU menu)
{
    if (menu == NULL)
        return FALSE;
    m_hMenu = menu;
    m_bOwned = TRUE;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = NULL;
    if (menu != NULL)
        m_bOwned = FALSE;
    return menu;
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach clears the member first, so the destructor cannot destroy the same menu again.
    return ::DestroyMenu(Detach());
}

// The submenu still belongs to its parent menu, so the wrapper does not own it. Free the wrapper
// with ReleaseTemp.
CMenu* CMenu::GetSubMenu(int position) const
{
    return new (std::nothrow) CMenu(::GetSubMenu(m_hMenu, position));
}

void CMenu::ReleaseTemp()
{
    if (!m_bOwned)
        delete this;
}

#pragma push_macro("LoadMenu")
#undef LoadMenu
BOOL CMenu::LoadMenu(LPCWSTR name)
{
    HMODULE module = FindResourceModule(name, (LPCWSTR)RT_MENU);
    HRSRC found = module ? ::FindResourceExW(module, (LPCWSTR)RT_MENU, name, GetResourceLanguage()) : NULL;
    HGLOBAL loaded = found ? ::LoadResource(module, found) : NULL;
    const void* templ = loaded ? ::LockResource(loaded) : NULL;
    if (templ != NULL && Attach(::LoadMenuIndirectW(templ)))
        return TRUE;
    return Attach(::LoadMenuW(FindResourceModule(name, (LPCWSTR)RT_MENU), name));
}
#pragma pop_macro("LoadMenu")

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    m_hImageList = ::ImageList_Create(cx, cy, flags, initial, grow);
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == NULL)
        return FALSE;
    return ::ImageList_Destroy(Detach());
}

// An opaque text call without text fills the rectangle and needs no brush; the background colour
// stays changed afterwards.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    ::SetBkColor(m_hDC, colour);
    RECT r = {x, y, x + cx, y + cy};
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &r, NULL, 0, NULL);
}

BOOL CDC::LPtoDP(SIZE* size) const
{
    if (size == NULL)
        return FALSE;
    // If a query fails, the extents stay 1 and the size is unchanged. MulDiv rounds: 5 with
    // extents 3 over 2 becomes 8.
    SIZE viewport = {1, 1}, window = {1, 1};
    ::GetViewportExtEx(m_hDC, &viewport);
    ::GetWindowExtEx(m_hDC, &window);
    size->cx = ::MulDiv(size->cx, abs(viewport.cx), abs(window.cx));
    size->cy = ::MulDiv(size->cy, abs(viewport.cy), abs(window.cy));
    return TRUE;
}

}  // namespace _Kvo
