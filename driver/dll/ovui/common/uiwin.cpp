/*
 * Ties window handles to C++ objects and turns their messages into virtual calls. A window's
 * object pointer is stored during WM_INITDIALOG or WM_NCCREATE, after which the static procedures
 * pass messages to Dispatch, which tries the bound child control, then OnMessage, then the default
 * OK and Cancel handling. Child controls are found through a window property and have their
 * procedure replaced. The list of modeless dialogs and the modal hook are shared by all objects
 * without locking, so everything has to stay on one thread.
 */
#include "uiwin.h"
#include <vector>
#include <algorithm>

namespace {
// Pointers not owned here: CreateDialogFrom adds them and Detach removes them, so no entry
// outlives its window or object.
std::vector<UiWindow*> g_dialogs;
const wchar_t kPlainClass[] = L"OvUiPlainWindow";
const wchar_t kControlProperty[] = L"OvUiControl";

// The message filter of the modal runs, set while any of them is open (they all run on
// the server's thread).
HHOOK g_modalFilter = nullptr;
// Nested modal runs share one hook: the outermost run installs it and removes it when the depth is
// back at 0.
int g_modalDepth = 0;

// The dialog's modal loop calls this before its own keyboard handling, and returning 1 makes the
// loop drop the message. Exceptions end here because the caller is a system frame.
LRESULT CALLBACK ModalFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX) {
        try {
            MSG* message = reinterpret_cast<MSG*>(lParam);
            UiControl* control = message ? UiControl::FromHandle(message->hwnd) : nullptr;
            if (control && control->PreTranslateMessage(message)) return 1;
        } catch (...) {
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool RegisterPlainClass(WNDPROC proc) {
    WNDCLASSEXW wc = {};
    // The class is registered once per module; later calls find it and leave its procedure as it
    // is.
    if (GetClassInfoExW(UiModule(), kPlainClass, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = UiModule();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPlainClass;
    return RegisterClassExW(&wc) != 0;
}

// The owner-draw and colour messages a parent receives, handed to the bound control.
bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        UiControl* control = item ? UiControl::FromHandle(item->hwndItem) : nullptr;
        if (control && control->OnDrawItem(item)) {
            *result = TRUE;
            return true;
        }
        return false;
    }
    // The WM_CTLCOLOR* messages have consecutive numbers and carry the control's handle in lParam
    // and the device context in wParam. A null brush falls through to the window's own handling.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        UiControl* control = UiControl::FromHandle(reinterpret_cast<HWND>(lParam));
        HBRUSH brush = control ? control->OnCtlColor(reinterpret_cast<HDC>(wParam), message) : nullptr;
        if (brush) {
            *result = reinterpret_cast<INT_PTR>(brush);
            return true;
        }
    }
    return false;
}
}  // namespace

HINSTANCE UiModule() {
    HMODULE module = nullptr;
    // Looks the module up by an address inside it. The reference count is left unchanged, so the
    // handle needs no FreeLibrary.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&UiModule), &module);
    return module;
}

void UiPlaceAtLowerRight(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    RECT client, rect;
    if (!control || !GetClientRect(dialog, &client) || !GetWindowRect(control, &rect)) return;
    // Screen coordinates serve here only for the size. With a 300 x 200 client area, an 80 x 24
    // control and edges of 2, the control lands at (216, 170).
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    SetWindowPos(control, nullptr, client.right - w - 2 * GetSystemMetrics(SM_CXEDGE),
                 client.bottom - h - 3 * GetSystemMetrics(SM_CYEDGE), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The derived part is already gone here, so messages sent during this destruction reach UiWindow's
// own handlers. A derived class that needs them must call Destroy in its own destructor.
UiWindow::~UiWindow() { Destroy(); }

void UiWindow::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    // The slot must match the one DialogProc or WindowProc reads, so dialog_ has to be set before
    // the window is created.
    SetWindowLongPtrW(hwnd, dialog_ ? DWLP_USER : GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// May run twice for one window, at WM_NCDESTROY and again from Destroy; the second pass finds
// nothing to remove.
void UiWindow::Detach() {
    g_dialogs.erase(std::remove(g_dialogs.begin(), g_dialogs.end(), this), g_dialogs.end());
    hwnd_ = nullptr;
}

bool UiWindow::CreateDialogFrom(HINSTANCE resources, int templateId, HWND parent) {
    if (hwnd_ || !resources) return hwnd_ != nullptr;
    dialog_ = true;
    modal_ = false;
    HWND hwnd = CreateDialogParamW(resources, MAKEINTRESOURCEW(templateId), parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
    if (!hwnd) return false;
    // hwnd_ was set by Attach during WM_INITDIALOG, and Detach clears it if the window goes again,
    // so only a dialog that is still attached is listed.
    if (hwnd_ && std::find(g_dialogs.begin(), g_dialogs.end(), this) == g_dialogs.end()) g_dialogs.push_back(this);
    return hwnd_ != nullptr;
}

bool UiWindow::CreatePlain(const wchar_t* title, DWORD style, HWND parent) {
    if (hwnd_) return true;
    if (!RegisterPlainClass(WindowProc)) return false;
    dialog_ = false;
    HWND hwnd = CreateWindowExW(0, kPlainClass, title, style, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                                parent, nullptr, UiModule(), this);
    return hwnd != nullptr;
}

INT_PTR UiWindow::RunModal(HINSTANCE resources, int templateId, HWND owner) {
    if (hwnd_ || !resources) return -1;
    dialog_ = true;
    modal_ = true;
    // The hook covers this thread only and must be in place before DialogBoxParamW starts its
    // loop.
    if (g_modalDepth++ == 0) g_modalFilter = SetWindowsHookExW(WH_MSGFILTER, ModalFilter, nullptr, GetCurrentThreadId());
    INT_PTR result = DialogBoxParamW(resources, MAKEINTRESOURCEW(templateId), owner, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    if (--g_modalDepth == 0 && g_modalFilter) {
        UnhookWindowsHookEx(g_modalFilter);
        g_modalFilter = nullptr;
    }
    modal_ = false;
    return result;
}

void UiWindow::EndModal(INT_PTR result) {
    if (hwnd_ && modal_) EndDialog(hwnd_, result);
}

void UiWindow::Destroy() {
    // A modal dialog is left to its own loop, which EndDialog ends; DestroyWindow is for the other
    // windows.
    if (hwnd_ && !modal_) DestroyWindow(hwnd_);
    Detach();
}

bool UiWindow::PreTranslate(MSG* message) {
    if (!message) return false;
    // Hidden dialogs are skipped so they cannot swallow keys. IsDialogMessageW dispatches what it
    // takes, and a handler may change the list, so the loop returns at once after a hit.
    for (UiWindow* w : g_dialogs)
        if (w->hwnd_ && IsWindowVisible(w->hwnd_) && IsDialogMessageW(w->hwnd_, message)) return true;
    return false;
}

INT_PTR UiWindow::OnMessage(UINT, WPARAM, LPARAM, bool* handled) {
    *handled = false;
    return 0;
}

void UiWindow::OnOK() {
    if (modal_) EndModal(IDOK);
    else Show(SW_HIDE);
}

void UiWindow::OnCancel() {
    if (modal_) EndModal(IDCANCEL);
    else Show(SW_HIDE);
}

INT_PTR UiWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    // Nothing thrown may cross the system's frames.
    try {
        INT_PTR result = 0;
        if (Reflect(message, wParam, lParam, &result)) {
            *handled = true;
            return result;
        }
        result = OnMessage(message, wParam, lParam, handled);
        // BN_CLICKED is 0, so this also matches the IDOK and IDCANCEL commands the dialog manager
        // sends for Enter and Esc. Plain windows get no such default.
        if (!*handled && dialog_ && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
            (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            if (LOWORD(wParam) == IDOK) OnOK();
            else OnCancel();
            *handled = true;
            return TRUE;
        }
        return result;
    } catch (...) {
        *handled = false;
        return 0;
    }
}

INT_PTR CALLBACK UiWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UiWindow* self = reinterpret_cast<UiWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<UiWindow*>(lParam);
        self->Attach(hwnd);
    }
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
    if (!self) return FALSE;
    bool handled = false;
    INT_PTR result = self->Dispatch(message, wParam, lParam, &handled);
    // Detaching after Dispatch lets the handler still use hwnd_ in the last message. Since the
    // object is touched here, OnMessage must not delete it during WM_NCDESTROY.
    if (message == WM_NCDESTROY) self->Detach();
    // TRUE lets the system set the default focus; a handler that sets the focus itself reports
    // handled and returns FALSE.
    if (message == WM_INITDIALOG && !handled) return TRUE;
    if (handled && message == WM_DRAWITEM) return TRUE;
    return handled ? result : FALSE;
}

LRESULT CALLBACK UiWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UiWindow* self = reinterpret_cast<UiWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<UiWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->Attach(hwnd);
    }
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    bool handled = false;
    LRESULT result = self->Dispatch(message, wParam, lParam, &handled);
    // The system's cleanup runs for this message even if the handler claimed it.
    if (message == WM_NCDESTROY) { self->Detach(); return DefWindowProcW(hwnd, message, wParam, lParam); }
    return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

UiControl::~UiControl() { Unsubclass(); }

bool UiControl::SubclassDlgItem(HWND dialog, int id) {
    HWND control = dialog ? GetDlgItem(dialog, id) : nullptr;
    return control && Subclass(control);
}

bool UiControl::Subclass(HWND control) {
    // A control window has at most one bound object, so binding it again is refused, even to the
    // same object.
    if (!control || FromHandle(control)) return false;
    Unsubclass();
    // The property goes in before the procedure is swapped, because ControlProc finds its object
    // through it; without it, messages would bypass the control's own procedure.
    if (!SetPropW(control, kControlProperty, this)) return false;
    hwnd_ = control;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UiControl::ControlProc)));
    return true;
}

void UiControl::Unsubclass() {
    if (!hwnd_) return;
    if (IsWindow(hwnd_)) {
        // Undone in reverse order, so ControlProc is never active without the property.
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropW(hwnd_, kControlProperty);
    }
    hwnd_ = nullptr;
    previous_ = nullptr;
}

UiControl* UiControl::FromHandle(HWND control) {
    return control ? static_cast<UiControl*>(GetPropW(control, kControlProperty)) : nullptr;
}

LRESULT UiControl::OnMessage(UINT, WPARAM, LPARAM, bool* handled) {
    *handled = false;
    return 0;
}

LRESULT UiControl::CallDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    return previous_ ? CallWindowProcW(previous_, hwnd_, message, wParam, lParam) : DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK UiControl::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UiControl* self = FromHandle(hwnd);
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Saved first because Unsubclass clears previous_, and the control's original procedure
        // still has to see WM_NCDESTROY to release its own data.
        WNDPROC previous = self->previous_;
        self->Unsubclass();
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    try {
        bool handled = false;
        LRESULT result = self->OnMessage(message, wParam, lParam, &handled);
        return handled ? result : self->CallDefault(message, wParam, lParam);
    } catch (...) {
        // The message ends here after an exception; the control's own procedure is not tried.
        return 0;
    }
}
