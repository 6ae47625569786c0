// Window, control, menu and drawing wrappers. Windows made elsewhere are taken over by
// subclassing; the library never creates a window.
#pragma once
#include "kvostring.h"
#include <commctrl.h>

namespace _Kvo {

class CDropSource;

// The source side of drag and drop.
class CDataSource {
public:
    CDataSource() : m_pDropSource(NULL) {}
    virtual CDataSource* GetSourceWnd() = 0;
    virtual ~CDataSource() {}
    // Returns whether the mouse gesture became a drag, not the outcome of a drop. The source
    // pointer stays in m_pDropSource after the call, so the source has to live as long as that
    // pointer is used.
    BOOL DoDragDrop(DWORD effects, const RECT* startRect, CDropSource* source);

    CDropSource* m_pDropSource;
};

// The message being handled, as the library's window procedure recorded it.
struct KvoCurrentMsg {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Ties an object to an existing window. The virtual handlers return FALSE here, meaning not
// handled, and a derived class overrides those it needs.
class CWnd : public CDataSource {
public:
    CWnd();
    explicit CWnd(HWND window);
    CDataSource* GetSourceWnd() override { return this; }
    ~CWnd() override;
    virtual BOOL PreTranslate() { return FALSE; }  // not used by the library's dispatch
    virtual BOOL DestroyWindow();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) { return FALSE; }
    virtual BOOL OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result) { return FALSE; }
    virtual BOOL OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) { return FALSE; }
    // An override that returns TRUE has dealt with the message and has put the window procedure's
    // answer in *result, as CDragDropListBox does for button presses.
    virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) { return FALSE; }
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) { return FALSE; }
    virtual void PostNcDestroy() {}
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    BOOL SubclassWindow(HWND window);
    BOOL UnsubclassWindow();
    LRESULT Default();
    BOOL SetRedraw(BOOL redraw, BOOL erase);
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(RECT* rect) const;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    HWND m_hWnd;
    WNDPROC m_pfnPrevProc;
    KvoCurrentMsg m_current;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    // Static because Windows calls a window procedure as a plain function, without an object.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);
};

class CImageList;

class CListBox : public CWnd {
public:
    CListBox() {}
    ~CListBox() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void DrawItem(DRAWITEMSTRUCT* data) {}
    virtual void MeasureItem(MEASUREITEMSTRUCT* data) {}
    // Zero means equal, so without an override a sorted owner-drawn list gets no order from this.
    virtual int CompareItem(COMPAREITEMSTRUCT* data) { return 0; }
    virtual void DeleteItem(DELETEITEMSTRUCT* data) {}
    virtual int VKeyToItem(UINT key, UINT caretIndex) { return (int)Default(); }
    virtual int CharToItem(UINT ch, UINT caretIndex) { return (int)Default(); }

    int GetText(int index, CString& out) const;
    int ItemFromPoint(POINT pt, BOOL& outside) const;
    CImageList* CreateDragImage(int index, POINT* hotSpot);
};

class CComboBox : public CWnd {
public:
    CComboBox() {}
    ~CComboBox() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void DrawItem(DRAWITEMSTRUCT* data) {}
    virtual void MeasureItem(MEASUREITEMSTRUCT* data) {}
    virtual int CompareItem(COMPAREITEMSTRUCT* data) { return 0; }
    virtual void DeleteItem(DELETEITEMSTRUCT* data) {}
};

class CEdit : public CWnd {
public:
    CEdit() {}
    ~CEdit() override;
};

// Wraps a menu handle that may or may not belong to it. A handle given to the constructor is only
// borrowed, while Attach takes ownership; the destructor destroys only an owned menu.
class CMenu {
public:
    explicit CMenu(HMENU menu = NULL) : m_hMenu(menu), m_bOwned(FALSE) {}
    // The two empty virtuals take places in the virtual table ahead of the destructor. Removing
    // one would shift the destructor's slot for separately compiled code that uses this layout.
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();
    CMenu* GetSubMenu(int position) const;
    void ReleaseTemp();
#pragma push_macro("LoadMenu")
#undef LoadMenu
    // Only the low 16 bits form the resource id, since a resource name that stands for a number
    // holds no more: 0x10065 loads menu 101.
    BOOL LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEW(LOWORD(id))); }
    BOOL LoadMenu(LPCWSTR name);
    // The Windows headers define LoadMenu as a macro for the W or A name. Callers compiled with
    // that macro arrive at one of these two, and both lead to the same loader.
    BOOL LoadMenuW(UINT id) { return LoadMenu(id); }
    BOOL LoadMenuA(UINT id) { return LoadMenu(id); }
#pragma pop_macro("LoadMenu")
    operator HMENU() const { return m_hMenu; }

    HMENU m_hMenu;
    BOOL m_bOwned;
};

// Owns the list it holds, in contrast to CMenu, which keeps a flag for that.
class CImageList {
public:
    CImageList() : m_hImageList(NULL) {}
    virtual ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Takes ownership without destroying a list already held, so call it on an empty wrapper.
    BOOL Attach(HIMAGELIST list) { m_hImageList = list; return TRUE; }
    // Clearing the member hands the list to the caller; the destructor then finds nothing to
    // destroy.
    HIMAGELIST Detach() { HIMAGELIST h = m_hImageList; m_hImageList = NULL; return h; }
    BOOL DeleteImageList();
    operator HIMAGELIST() const { return m_hImageList; }

    HIMAGELIST m_hImageList;
};

// Owns its GDI object and deletes it at the end. The object must no longer be selected into a
// device context by then, or DeleteObject fails.
class CGDIObject {
public:
    explicit CGDIObject(HGDIOBJ object = NULL) : m_hObject(object) {}
    virtual ~CGDIObject() { if (m_hObject) ::DeleteObject(m_hObject); }
    CGDIObject(const CGDIObject&) = delete;
    CGDIObject& operator=(const CGDIObject&) = delete;
    operator HGDIOBJ() const { return m_hObject; }

    HGDIOBJ m_hObject;
};

class CBitmap : public CGDIObject {
public:
    explicit CBitmap(HBITMAP bitmap = NULL) : CGDIObject(bitmap) {}
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
};

// Does not own its bitmap.
class CBitmapHandle : public CBitmap {
public:
    explicit CBitmapHandle(HBITMAP bitmap = NULL) : CBitmap(bitmap) {}
    // Runs before the CGDIObject destructor, which then sees NULL and leaves the bitmap to its
    // real owner.
    ~CBitmapHandle() override { m_hObject = NULL; }
};

// Ends with DeleteDC, so it suits contexts that were created, such as memory contexts. One
// obtained with GetDC needs ReleaseDC instead.
class CDC {
public:
    explicit CDC(HDC dc = NULL) : m_hDC(dc) {}
    virtual ~CDC() { if (m_hDC) ::DeleteDC(m_hDC); }
    // Returns the object selected before; keep it and select it back before the new object is
    // destroyed.
    virtual HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    BOOL LPtoDP(SIZE* size) const;
    operator HDC() const { return m_hDC; }

    HDC m_hDC;
};

}  // namespace _Kvo

// The module that holds the resource: the deliverable's own, else the main program's.
HMODULE FindResourceModule(LPCWSTR name, LPCWSTR type);
