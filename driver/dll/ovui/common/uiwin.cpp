#include "uiwin.h"
#include <vector>
#include <algorithm>

namespace {
std::vector<UiWindow*> g_dialogs;
const wchar_t kPlainClass[] = L"OvUiPlainWindow";

bool RegisterPlainClass(WNDPROC proc) {
    WNDCLASSEXW wc = {};
    if (GetClassInfoExW(UiModule(), kPlainClass, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = UiModule();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPlainClass;
    return RegisterClassExW(&wc) != 0;
}
}

HINSTANCE UiModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&UiModule), &module);
    return module;
}

UiWindow::~UiWindow() { Destroy(); }

void UiWindow::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, dialog_ ? DWLP_USER : GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void UiWindow::Detach() {
    g_dialogs.erase(std::remove(g_dialogs.begin(), g_dialogs.end(), this), g_dialogs.end());
    hwnd_ = nullptr;
}

bool UiWindow::CreateDialogFrom(HINSTANCE resources, int templateId, HWND parent) {
    if (hwnd_ || !resources) return hwnd_ != nullptr;
    dialog_ = true;
    HWND hwnd = CreateDialogParamW(resources, MAKEINTRESOURCEW(templateId), parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
    if (!hwnd) return false;
    g_dialogs.push_back(this);
    return true;
}

bool UiWindow::CreatePlain(const wchar_t* title, DWORD style, HWND parent) {
    if (hwnd_) return true;
    if (!RegisterPlainClass(WindowProc)) return false;
    dialog_ = false;
    HWND hwnd = CreateWindowExW(0, kPlainClass, title, style, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                                parent, nullptr, UiModule(), this);
    return hwnd != nullptr;
}

void UiWindow::Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
    Detach();
}

bool UiWindow::PreTranslate(MSG* message) {
    if (!message) return false;
    for (UiWindow* w : g_dialogs)
        if (w->hwnd_ && IsWindowVisible(w->hwnd_) && IsDialogMessageW(w->hwnd_, message)) return true;
    return false;
}

INT_PTR UiWindow::OnMessage(UINT, WPARAM, LPARAM, bool* handled) {
    *handled = false;
    return 0;
}

INT_PTR CALLBACK UiWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UiWindow* self = reinterpret_cast<UiWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<UiWindow*>(lParam);
        self->Attach(hwnd);
    }
    if (!self) return FALSE;
    bool handled = false;
    INT_PTR result = self->OnMessage(message, wParam, lParam, &handled);
    if (message == WM_NCDESTROY) self->Detach();
    if (message == WM_INITDIALOG && !handled) return TRUE;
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
    LRESULT result = self->OnMessage(message, wParam, lParam, &handled);
    if (message == WM_NCDESTROY) { self->Detach(); return DefWindowProcW(hwnd, message, wParam, lParam); }
    return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}
