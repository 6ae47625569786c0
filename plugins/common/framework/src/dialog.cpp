/*
 * Ties Win32 dialogs made from templates to C++ objects. CreateModeless and RunModal send a small
 * record through the creation parameter; Object unpacks it at WM_INITDIALOG, keeps the object
 * pointer in DWLP_USER and returns it for later messages until Release clears it. In CKvoDialog a
 * message goes from DialogProc to ProcessWindowMessage, and Answer turns the outcome into what
 * Windows expects of a dialog procedure. The window handle is set at WM_INITDIALOG and cleared at
 * WM_NCDESTROY, so it also tells whether a dialog is open.
 */
#include "kvoframework/kvodialog.h"
#include "kvolib/kvostring.h"

namespace KvoDialog {

namespace {
// The creation parameter of every dialog made here.
struct InitParam {
    void* object;
    LPARAM init;
};

LPCDLGTEMPLATEW FindTemplate(HINSTANCE module, WORD id)
{
    LPCWSTR name = MAKEINTRESOURCEW(id);
    HRSRC found = ::FindResourceExW(module, (LPCWSTR)RT_DIALOG, name, GetResourceLanguage());
    // The library's resource language was tried first; this takes the module's own choice of
    // language.
    if (found == NULL)
        found = ::FindResourceW(module, name, (LPCWSTR)RT_DIALOG);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : NULL;
    return loaded ? static_cast<LPCDLGTEMPLATEW>(::LockResource(loaded)) : NULL;
}
}  // namespace

HWND CreateModeless(HINSTANCE module, WORD id, HWND parent, DLGPROC proc, void* object, LPARAM init)
{
    LPCDLGTEMPLATEW templ = FindTemplate(module, id);
    if (templ == NULL)
        return NULL;
    // The record may live on the stack: WM_INITDIALOG is sent, and Object reads it, before the
    // creating call returns.
    InitParam param = {object, init};
    return ::CreateDialogIndirectParamW(module, templ, parent, proc, reinterpret_cast<LPARAM>(&param));
}

INT_PTR RunModal(HINSTANCE module, WORD id, HWND parent, DLGPROC proc, void* object, LPARAM init)
{
    LPCDLGTEMPLATEW templ = FindTemplate(module, id);
    if (templ == NULL)
        return -1;
    InitParam param = {object, init};
    return ::DialogBoxIndirectParamW(module, templ, parent, proc, reinterpret_cast<LPARAM>(&param));
}

void* Object(HWND window, UINT message, LPARAM& lParam)
{
    if (message == WM_INITDIALOG) {
        const InitParam* param = reinterpret_cast<const InitParam*>(lParam);
        if (param == NULL)
            return NULL;
        ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(param->object));
        // The handler then sees the caller's init value in place of the record.
        lParam = param->init;
        return param->object;
    }
    return reinterpret_cast<void*>(::GetWindowLongPtrW(window, DWLP_USER));
}

void Release(HWND window) { ::SetWindowLongPtrW(window, DWLP_USER, 0); }

INT_PTR Answer(HWND window, UINT message, BOOL handled, LRESULT result)
{
    switch (message) {
    case WM_INITDIALOG:
        // An unhandled WM_INITDIALOG gives TRUE, which lets Windows set the default focus.
        return handled ? (INT_PTR)result : TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        // Windows takes the answer to these messages from the return value itself, not from
        // DWLP_MSGRESULT.
        return handled ? (INT_PTR)result : FALSE;
    default:
        break;
    }
    if (!handled)
        return FALSE;
    ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

void CentreTopmost(HWND window)
{
    RECT area;
    HWND parent = ::GetParent(window);
    if (parent == NULL || !::GetWindowRect(parent, &area))
        ::SetRect(&area, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    RECT own;
    ::GetWindowRect(window, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    // A parent from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    const int x = area.left + ((area.right - area.left) - w) / 2;
    const int y = area.top + ((area.bottom - area.top) - h) / 2;
    ::SetWindowPos(window, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

}  // namespace KvoDialog

CKvoDialog::~CKvoDialog()
{
    HWND window = m_hWnd;
    m_hWnd = NULL;
    if (window == NULL || !::IsWindow(window))
        return;
    // The derived part is gone: no message may reach it any more.
    KvoDialog::Release(window);
    if (m_bModal)
        ::EndDialog(window, 0);
    else
        ::DestroyWindow(window);
}

INT_PTR CKvoDialog::DoModal(HINSTANCE module, HWND parent, LPARAM init)
{
    if (m_hWnd != NULL)
        return -1;
    // Set before the window exists, because Close and the destructor choose between EndDialog and
    // DestroyWindow by it.
    m_bModal = 1;
    return KvoDialog::RunModal(module, m_wTemplate, parent, GetDialogProc(), this, init);
}

HWND CKvoDialog::Create(HINSTANCE module, HWND parent, LPARAM init)
{
    if (m_hWnd != NULL)
        return NULL;
    m_bModal = 0;
    return KvoDialog::CreateModeless(module, m_wTemplate, parent, GetDialogProc(), this, init);
}

BOOL CKvoDialog::Close(INT_PTR result)
{
    if (m_hWnd == NULL)
        return FALSE;
    return m_bModal ? ::EndDialog(m_hWnd, result) : ::DestroyWindow(m_hWnd);
}

BOOL CKvoDialog::CloseOnOkCancel(WPARAM wParam)
{
    const WORD id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    Close(id);
    return TRUE;
}

INT_PTR CALLBACK CKvoDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        CKvoDialog* self = static_cast<CKvoDialog*>(KvoDialog::Object(window, message, lParam));
        // Messages such as WM_SETFONT arrive before WM_INITDIALOG has stored the object, and
        // others after Release; they get the default handling.
        if (self == NULL)
            return FALSE;
        if (message == WM_INITDIALOG)
            self->m_hWnd = window;
        LRESULT result = 0;
        const BOOL handled = self->ProcessWindowMessage(window, message, wParam, lParam, result);
        if (message == WM_NCDESTROY) {
            // The last message: the object may be gone once OnFinalMessage returned.
            KvoDialog::Release(window);
            if (self->m_hWnd == window)
                self->m_hWnd = NULL;
            self->OnFinalMessage(window);
            return FALSE;
        }
        return KvoDialog::Answer(window, message, handled, result);
    } catch (...) {
        // A C++ exception must not travel through the window manager's code, so it ends here as an
        // unhandled message.
        return FALSE;
    }
}
