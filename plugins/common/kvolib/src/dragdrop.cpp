
/*
 * Decides when a mouse press becomes a drag and reports it to the parent window. A list box lets
 * the window handle the press, then calls DoDragDrop with itself as source; that sets up a start
 * rectangle and runs OnBeginDrag, a small message loop that ends when the pointer leaves the
 * rectangle or the gesture is given up. On success the parent gets a list-view style notification.
 * The button roles recorded by OnBeginDrag are used later by QueryContinueDrag, so the loop has to
 * run first.
 */
#include "kvolib/kvodragdrop.h"

namespace _Kvo {

namespace {
// Read by the first drop source of the process and kept.
const DWORD kCopyOrMove = 3;  // the effects a list item allows: copy and move
bool g_dragSettingsRead = false;
UINT g_dragMinDist = 2;
UINT g_dragDelay = 200;

// GetKeyState sets the high bit of its SHORT result while the key is down, hence the test for a
// negative value. An empty mask gives false, which ends the loop in OnBeginDrag when no button was
// held at its start.
bool ButtonDown(DWORD mask)
{
    if (mask & MK_LBUTTON)
        return ::GetKeyState(VK_LBUTTON) < 0;
    if (mask & MK_RBUTTON)
        return ::GetKeyState(VK_RBUTTON) < 0;
    return false;
}
}  // namespace

CDropSource::CDropSource() : m_bDragStarted(FALSE), m_dwButtonCancel(0), m_dwButtonDrop(0)
{
    ::SetRectEmpty(&m_rectStart);
    if (!g_dragSettingsRead) {
        // These come from the user's "windows" profile section; 2 pixels and 200 milliseconds
        // apply when an entry is absent.
        g_dragMinDist = ::GetProfileIntW(L"windows", L"DragMinDist", 2);
        g_dragDelay = ::GetProfileIntW(L"windows", L"DragDelay", 200);
        g_dragSettingsRead = true;
    }
}

UINT CDropSource::DragMinDist() { return g_dragMinDist; }

UINT CDropSource::DragDelay() { return g_dragDelay; }

BOOL CDataSource::DoDragDrop(DWORD effects, const RECT* startRect, CDropSource* source)
{
    if (source == NULL)
        return FALSE;
    m_pDropSource = source;
    source->m_bDragStarted = FALSE;
    RECT r;
    if (startRect != NULL) {
        r = *startRect;
    } else {
        // Without a rectangle the cursor position serves as an empty one, in screen coordinates.
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        ::SetRect(&r, pt.x, pt.y, pt.x, pt.y);
    }
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
        source->m_bDragStarted = TRUE;
    else if (::IsRectEmpty(&r))
        ::InflateRect(&r, (int)CDropSource::DragMinDist(), (int)CDropSource::DragMinDist());
    // With the default distance of 2, a press at (100,100) gives the rectangle 98 to 102. PtInRect
    // leaves out the right and bottom edges, so x = 102 already starts the drag, but on the left
    // it takes x = 97.
    source->m_rectStart = r;
    return source->OnBeginDrag(GetSourceWnd()) != 0;
}

BOOL CDropSource::OnBeginDrag(CDataSource*)
{
    m_bDragStarted = FALSE;
    m_dwButtonCancel = m_dwButtonDrop = 0;
    if (::GetKeyState(VK_LBUTTON) < 0) {
        m_dwButtonDrop = MK_LBUTTON;
        m_dwButtonCancel = MK_RBUTTON;
    } else if (::GetKeyState(VK_RBUTTON) < 0) {
        m_dwButtonDrop = MK_RBUTTON;
        m_dwButtonCancel = MK_LBUTTON;
    }
    // The window that held the capture when the press came (a list box takes it on a click).
    HWND capture = ::GetCapture();

    while (!m_bDragStarted) {
        MSG msg;
        // Only looks, without removing: a button message ends the gesture and must still reach the
        // window.
        if (::PeekMessageW(&msg, NULL, 0x0200, 0x020D, PM_NOREMOVE)) {
            switch (msg.message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                return FALSE;  // left queued for the window
            // Takes out just the message looked at, by its window and number; otherwise the loop
            // would see it again forever.
            default:
                ::PeekMessageW(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
                break;
            }
        } else if (::PeekMessageW(&msg, NULL, 0x0100, 0x0108, PM_REMOVE)) {
            // Other keys pressed during the gesture are removed and not dispatched.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                return FALSE;
        } else {
            // Nothing queued: the drag cannot start once the button is up or the capture
            // went elsewhere; otherwise sleep until input arrives.
            if (!ButtonDown(m_dwButtonDrop))
                return FALSE;
            if (capture != NULL && ::GetCapture() != capture)
                return FALSE;
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_INPUT | QS_POSTMESSAGE);
            continue;
        }
        // The position stored in the message is in screen coordinates, like the start rectangle.
        if (!::PtInRect(&m_rectStart, msg.pt))
            m_bDragStarted = TRUE;
    }
    return TRUE;
}

// For a left-button drag the drop mask is 1 and the cancel mask 2. A key state of 1 goes on, 3
// cancels because the right button joined in, and 0 means release and so a drop.
HRESULT CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed || (keyState & m_dwButtonCancel)) {
        m_bDragStarted = FALSE;
        return DRAGDROP_S_CANCEL;
    }
    if (keyState & m_dwButtonDrop)
        return S_OK;
    return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

HRESULT CDropSource::GiveFeedback(DWORD)
{
    return m_bDragStarted ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
}

// Takes over the object together with the function that frees it. The object held before is
// destroyed first, so do not pass the same pointer again.
void CDropTarget::SetDragObject(void* object, void (*destroy)(void*))
{
    DeleteDragObject();
    m_pDragObject = object;
    m_pfnDestroy = destroy;
}

void CDropTarget::DeleteDragObject()
{
    if (m_pDragObject != NULL && m_pfnDestroy != NULL)
        m_pfnDestroy(m_pDragObject);
    m_pDragObject = NULL;
    m_pfnDestroy = NULL;
}

// The structure lives on the stack, which works because SendMessage returns only after the parent
// has handled it.
void CDragDropListBox::NotifyParent(UINT code, int item)
{
    NMLISTVIEW nm;
    ZeroMemory(&nm, sizeof(nm));
    int id = ::GetDlgCtrlID(m_hWnd);
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)id;
    nm.hdr.code = code;
    nm.iItem = item;
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, (WPARAM)id, reinterpret_cast<LPARAM>(&nm));
}

BOOL CDragDropListBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_LBUTTONDOWN) {
        // The list box handles the press first, so the selection read next is the one the click
        // made.
        Default();
        int selection = (int)::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0);
        if (selection != LB_ERR && DoDragDrop(kCopyOrMove, NULL, this))
            NotifyParent(LVN_BEGINDRAG, selection);
        *result = 0;
        return TRUE;
    }
    if (message == WM_RBUTTONDOWN) {
        Default();
        int selection = (int)::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0);
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        BOOL outside = FALSE;
        int item = ItemFromPoint(pt, outside);
        // Setting the selection by message raises no LBN_SELCHANGE, so the parent is told by hand.
        if (item != selection) {
            ::SendMessageW(m_hWnd, LB_SETCURSEL, item, 0);
            ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND,
                           MAKEWPARAM(::GetDlgCtrlID(m_hWnd), LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
        }
        if (DoDragDrop(kCopyOrMove, NULL, this))
            NotifyParent(LVN_BEGINRDRAG, item);
        *result = 0;
        return TRUE;
    }
    return FALSE;
}

}  // namespace _Kvo
