/*
 * Ties a CWnd to a window by storing the object's address in the window's GWLP_USERDATA slot and
 * putting WindowProc in place of its procedure. WindowProc records the message in m_current and
 * hands it to OnWndMsg, which splits it among the handlers; what they leave goes to the previous
 * procedure. The slot also decides ownership: UnsubclassWindow changes a window only while the
 * slot still holds this object. The list box and combo box code turns owner-draw messages into
 * calls of the control's own methods, and the list box can also build a drag image of an item.
 */
#include "kvolib/kvownd.h"
#include "charapi.h"

namespace _Kvo {

namespace {
// The drag-list message of the common controls, registered once at load; it always goes
// to the previous window procedure.
const UINT g_dragListMessage = ::RegisterWindowMessageW(L"commctrl_DragListMsg");

CWnd* BoundObject(HWND window)
{
    return reinterpret_cast<CWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}
}  // namespace

CWnd::CWnd() : m_hWnd(NULL), m_pfnPrevProc(NULL)
{
    // With hwnd zero, CallPrevious falls back on m_hWnd when no message is in progress.
    ZeroMemory(&m_current, sizeof(m_current));
}

// Attaches without subclassing: messages do not come through WindowProc, and the destructor leaves
// the window as it is because the slot does not hold this object.
CWnd::CWnd(HWND window) : CWnd() { m_hWnd = window; }

CWnd::~CWnd() { UnsubclassWindow(); }

BOOL CWnd::SubclassWindow(HWND window)
{
    if (window == NULL || !::IsWindow(window))
        return FALSE;
    // Subclassing the same window again must change nothing. A second pass would save WindowProc
    // as its own predecessor and call itself without end.
    CWnd* bound = BoundObject(window);
    if (bound == this)
        return TRUE;
    // A slot that holds another value belongs to someone else and would be overwritten below.
    if (bound != NULL || ::GetWindowLongPtrW(window, GWLP_USERDATA) != 0)
        return FALSE;
    // Releases the earlier window while m_hWnd still names it.
    UnsubclassWindow();
    m_hWnd = window;
    // The previous procedure is saved before the slot names this object, so WindowProc finds the
    // object only once it can pass messages on.
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WindowProc)));
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return TRUE;
}

// Ends the message routing but keeps m_hWnd, so the object still names the window. Returns FALSE
// for a window that is gone or was merely attached.
BOOL CWnd::UnsubclassWindow()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || BoundObject(m_hWnd) != this)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevProc));
    m_pfnPrevProc = NULL;
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    BOOL ok = ::DestroyWindow(m_hWnd);
    // On success WM_NCDESTROY has already released the binding. This call serves the case where
    // the system refused to destroy the window, which the object lets go of all the same.
    UnsubclassWindow();
    m_hWnd = NULL;
    return ok;
}

LRESULT CWnd::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnPrevProc != NULL)
        return ::CallWindowProcW(m_pfnPrevProc, m_current.hwnd ? m_current.hwnd : m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_current.hwnd ? m_current.hwnd : m_hWnd, message, wParam, lParam);
}

// Works from m_current, so a handler may call it without arguments, and it passes on the message
// as it arrived.
LRESULT CWnd::Default()
{
    return CallPrevious(m_current.message, m_current.wParam, m_current.lParam);
}

BOOL CWnd::SetRedraw(BOOL redraw, BOOL erase)
{
    LRESULT r = ::SendMessageW(m_hWnd, WM_SETREDRAW, redraw, 0);
    // What changed while redrawing was off was not painted, so the whole client area is marked for
    // painting.
    if (redraw)
        ::InvalidateRect(m_hWnd, NULL, erase);
    return r == 0;
}

namespace {
void MapRect(HWND window, RECT* rect, BOOL toClient)
{
    // A RECT has the layout of two POINTs, left-top and right-bottom, so each corner can be
    // converted in place.
    POINT* corners = reinterpret_cast<POINT*>(rect);
    if (toClient) {
        ::ScreenToClient(window, &corners[0]);
        ::ScreenToClient(window, &corners[1]);
    } else {
        ::ClientToScreen(window, &corners[0]);
        ::ClientToScreen(window, &corners[1]);
    }
    // A mirrored window maps left onto right.
    if (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) {
        // After mirroring, the corners may come out as left 90 and right 70; the swap gives 70 and
        // 90, so the width stays positive.
        LONG t = rect->left;
        rect->left = rect->right;
        rect->right = t;
    }
}
}  // namespace

void CWnd::ScreenToClient(RECT* rect) const { MapRect(m_hWnd, rect, TRUE); }

void CWnd::ClientToScreen(RECT* rect) const { MapRect(m_hWnd, rect, FALSE); }

LRESULT CALLBACK CWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = BoundObject(hwnd);
    if (self == NULL)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // Messages nest (a handler may send to its own window): the outer one is put back
    // afterwards so that Default still passes on the right message.
    KvoCurrentMsg outer = self->m_current;
    self->m_current.hwnd = hwnd;
    self->m_current.message = message;
    self->m_current.wParam = wParam;
    self->m_current.lParam = lParam;
    self->m_current.time = (DWORD)::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // The cast to short keeps the sign for monitors left of or above the primary one: 0xFFF6
    // becomes -10, not 65526.
    self->m_current.pt.x = (short)LOWORD(pos);
    self->m_current.pt.y = (short)HIWORD(pos);
    // Read before the handler runs, because the handler may unsubclass the window, which clears
    // the member, or delete the object.
    WNDPROC previous = self->m_pfnPrevProc;

    LRESULT result = 0;
    if (message == WM_NCDESTROY) {
        // The object may be gone once PostNcDestroy returned.
        self->OnWndMsg(message, wParam, lParam, &result);
        return result;
    }
    if (!self->OnWndMsg(message, wParam, lParam, &result)) {
        result = previous ? ::CallWindowProcW(previous, hwnd, message, wParam, lParam)
                          : ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // The object is touched again only if the window is still bound to it; its destructor clears
    // the slot.
    if (BoundObject(hwnd) == self)
        self->m_current = outer;
    return result;
}

// TRUE means handled, with the answer in *result; FALSE makes WindowProc call the previous
// procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (message) {
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header == NULL || header->hwndFrom == NULL)
            return FALSE;
        return OnNotify(wParam, header, result);
    }
    // Default comes first because UnsubclassWindow clears the previous procedure. PostNcDestroy
    // comes last because it may delete the object.
    case WM_NCDESTROY:
        *result = Default();
        UnsubclassWindow();
        m_hWnd = NULL;  // the handle may be reused by another window from here on
        PostNcDestroy();
        return TRUE;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    default:
        break;
    }
    // Registered messages have numbers from 0xC000 up; the ones below go to OnMessage, which
    // decides whether they are handled.
    if (message < 0xC000)
        return OnMessage(message, wParam, lParam, result);
    if (message == g_dragListMessage) {
        *result = Default();
        return TRUE;
    }
    // Counts as handled whatever the handler did, so the previous procedure does not see these
    // messages.
    OnRegisteredMessage(message, wParam, lParam, result);
    return TRUE;
}

// Destroys the window only if it was subclassed by this object; a list box that was just attached
// survives.
CListBox::~CListBox()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd) && BoundObject(m_hWnd) == this)
        ::DestroyWindow(m_hWnd);
    UnsubclassWindow();
}

namespace {
// A template, so that each control's own methods are called without a common base for them. Only
// the comparison has an answer to return.
template <class Control>
BOOL ReflectOwnerDraw(Control* control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM:
        control->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        control->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        control->DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMPAREITEM:
        *result = control->CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}
}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (ReflectOwnerDraw(this, message, wParam, lParam, result))
        return TRUE;
    if (message == WM_VKEYTOITEM) {
        *result = VKeyToItem(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    if (message == WM_CHARTOITEM) {
        *result = CharToItem(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (ReflectOwnerDraw(this, message, wParam, lParam, result))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// Unlike the list box, this destroys the window even if it was only attached, since DestroyWindow
// checks for nothing but a NULL handle.
CComboBox::~CComboBox() { CWnd::DestroyWindow(); }

CEdit::~CEdit() { CWnd::DestroyWindow(); }

int CListBox::GetText(int index, CString& out) const
{
    // A bad index ends here, before the caller's string is touched.
    LRESULT length = ::KAPI(SendMessage)(m_hWnd, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR)
        return LB_ERR;
    KCHAR* buffer = out.GetBuffer((int)length);
    if (buffer == NULL)
        return LB_ERR;
    LRESULT r = ::KAPI(SendMessage)(m_hWnd, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer));
    out.ReleaseBuffer(-1);
    return (int)r;
}

// The index is that of the nearest item even when the point lies outside, so callers must look at
// the flag too.
int CListBox::ItemFromPoint(POINT pt, BOOL& outside) const
{
    LRESULT r = ::SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    outside = HIWORD(r) != 0;
    return LOWORD(r);
}

// The caller owns the returned list. The hot spot is the item's top left corner in client
// coordinates, taken before the shift below.
CImageList* CListBox::CreateDragImage(int index, POINT* hotSpot)
{
    if (index < 0)
        return NULL;
    RECT item;
    if (::SendMessageW(m_hWnd, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) == LB_ERR)
        return NULL;
    if (hotSpot != NULL) {
        hotSpot->x = item.left;
        hotSpot->y = item.top;
    }
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    // Gives the window's corner in client coordinates, so the offset turns the item into window DC
    // coordinates: with a 2-pixel border left is -2, and an item at 0 moves to 2.
    ScreenToClient(&window);
    ::OffsetRect(&item, -window.left, -window.top);
    int cx = item.right - item.left, cy = item.bottom - item.top;

    // Pixels of this colour become transparent in the image list.
    COLORREF mask = ::GetSysColor(COLOR_3DLIGHT);
    HDC windowDC = ::GetWindowDC(m_hWnd);
    HDC memDC = ::CreateCompatibleDC(windowDC);
    HGDIOBJ oldFont = ::SelectObject(memDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    HBITMAP bitmap = ::CreateCompatibleBitmap(windowDC, cx, cy);
    // The old bitmap goes back before the new one is added to the list and deleted; DeleteObject
    // fails on a bitmap that is still selected.
    HGDIOBJ oldBitmap = ::SelectObject(memDC, bitmap);
    RECT all = {0, 0, cx, cy};
    ::FillRect(memDC, &all, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::SetBkMode(memDC, TRANSPARENT);
    ::SetTextColor(memDC, ::GetSysColor(COLOR_WINDOWTEXT));
    ::BitBlt(memDC, 0, 0, cx, cy, windowDC, item.left, item.top, SRCCOPY);
    ::SelectObject(memDC, oldFont);
    ::SelectObject(memDC, oldBitmap);

    CImageList* list = new CImageList;
    list->Create(cx, cy, ILC_MASK | ILC_COLOR24, 0, 1);
    ::ImageList_AddMasked(list->m_hImageList, bitmap, mask);

    ::DeleteObject(bitmap);
    ::DeleteDC(memDC);
    ::ReleaseDC(m_hWnd, windowDC);
    return list;
}

}  // namespace _Kvo
