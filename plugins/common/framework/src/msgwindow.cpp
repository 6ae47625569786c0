#include "kvoframework/kvomsgwindow.h"

namespace {
const wchar_t kClassName[] = L"Tarnvik Client Interface";
const wchar_t kPopupTitle[] = L"Broadcast Window";
// The property of a subclassed host window that holds the object.
const wchar_t kObjectProperty[] = L"Tarnvik Client Interface Object";
const int kTitleChars = 511;   // the child's title: the module path, cut to this length
}  // namespace

CKvoMsgWindow* CKvoMsgWindow::s_pCurrent = NULL;

CKvoMsgWindow::CKvoMsgWindow()
    : m_hOwner(NULL), m_hChild(NULL), m_hPopup(NULL), m_hInstance(NULL), m_hHost(NULL), m_pfnPrevProc(NULL),
      m_hHook(NULL)
{
    s_pCurrent = this;
}

CKvoMsgWindow::~CKvoMsgWindow()
{
    Destroy();
    if (m_hInstance != NULL)
        ::UnregisterClassW(kClassName, m_hInstance);
    if (s_pCurrent == this)
        s_pCurrent = NULL;
}

HWND CKvoMsgWindow::GetClientWindow() const { return IsSubclassing() ? m_hHost : m_hChild; }

BOOL CKvoMsgWindow::Create(HINSTANCE instance, HWND owner, HWND hostWindow)
{
    // A second subclassing would chain the procedure to itself.
    if (m_hOwner != NULL || IsSubclassing())
        return FALSE;
    m_hInstance = instance;
    m_hOwner = owner;
    m_hHost = NULL;
    if (hostWindow != NULL && ::IsWindow(hostWindow)) {
        if (!::SetPropW(hostWindow, kObjectProperty, this)) {
            m_hOwner = NULL;
            return FALSE;
        }
        m_hHost = hostWindow;
        m_pfnPrevProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hostWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CKvoMsgWindow::WindowProc)));
        InstallHook();
        return TRUE;
    }
    if (CreateWindows())
        return TRUE;
    m_hOwner = NULL;
    return FALSE;
}

BOOL CKvoMsgWindow::CreateWindows()
{
    if (!::IsWindow(m_hPopup)) {
        WNDCLASSW wc;
        if (!::GetClassInfoW(m_hInstance, kClassName, &wc)) {
            ZeroMemory(&wc, sizeof(wc));
            wc.style = CS_GLOBALCLASS;
            wc.lpfnWndProc = &CKvoMsgWindow::WindowProc;
            wc.cbWndExtra = 8;
            wc.hInstance = m_hInstance;
            wc.lpszClassName = kClassName;
            ::RegisterClassW(&wc);
        }
        m_hPopup = ::CreateWindowExW(0, kClassName, kPopupTitle, WS_POPUP, 10, 10, 20, 20, NULL, NULL, m_hInstance,
                                     NULL);
        if (m_hPopup != NULL)
            ::SetWindowLongPtrW(m_hPopup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    if (m_hPopup != NULL && !::IsWindow(m_hChild)) {
        wchar_t title[kTitleChars + 1] = {};
        ::GetModuleFileNameW(m_hInstance, title, kTitleChars + 1);
        title[kTitleChars] = 0;
        m_hChild = ::CreateWindowExW(0, kClassName, title, WS_CHILD, 10, 10, 20, 20, m_hOwner, NULL, m_hInstance, NULL);
        if (m_hChild != NULL)
            ::SetWindowLongPtrW(m_hChild, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    if (m_hPopup != NULL && m_hChild != NULL) {
        InstallHook();
        return TRUE;
    }
    Destroy();
    return FALSE;
}

BOOL CKvoMsgWindow::Destroy()
{
    if (m_hHost != NULL && ::IsWindow(m_hHost)) {
        if (m_pfnPrevProc != NULL)
            ::SetWindowLongPtrW(m_hHost, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevProc));
        ::RemovePropW(m_hHost, kObjectProperty);
        m_hHost = NULL;
        m_pfnPrevProc = NULL;
        RemoveHook();
    }
    HWND* own[2] = {&m_hPopup, &m_hChild};
    for (HWND* slot : own) {
        HWND window = *slot;
        *slot = NULL;
        if (window != NULL && ::IsWindow(window)) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            ::DestroyWindow(window);
        }
    }
    RemoveHook();
    m_hOwner = NULL;
    return TRUE;
}

void CKvoMsgWindow::InstallHook()
{
    RemoveHook();
    m_hHook = ::SetWindowsHookExW(WH_GETMESSAGE, &CKvoMsgWindow::HookProc, NULL, ::GetCurrentThreadId());
}

void CKvoMsgWindow::RemoveHook()
{
    HHOOK old = static_cast<HHOOK>(::InterlockedExchangePointer(reinterpret_cast<PVOID*>(&m_hHook), NULL));
    if (old != NULL)
        ::UnhookWindowsHookEx(old);
}

CKvoMsgWindow* CKvoMsgWindow::ObjectOf(HWND hwnd)
{
    if (void* subclassed = ::GetPropW(hwnd, kObjectProperty))
        return static_cast<CKvoMsgWindow*>(subclassed);
    return reinterpret_cast<CKvoMsgWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK CKvoMsgWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = NULL;
    LRESULT result = 0;
    try {
        CKvoMsgWindow* self = ObjectOf(hwnd);
        if (self == NULL)
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        if (hwnd == self->m_hHost)
            previous = self->m_pfnPrevProc;
        MSG msg = {hwnd, message, wParam, lParam, 0, {0, 0}};
        result = self->OnWindowMessage(&msg);
        // A host window that goes away while subclassed takes the property with it.
        if (message == WM_NCDESTROY && hwnd == self->m_hHost)
            ::RemovePropW(hwnd, kObjectProperty);
    } catch (...) {
        result = 0;
    }
    if (result != 0)
        return result;
    if (previous != NULL)
        return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CKvoMsgWindow::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        if (CKvoMsgWindow* self = s_pCurrent) {
            if (code >= 0)
                self->OnHooked(code, wParam, lParam);
        }
    } catch (...) {
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}
