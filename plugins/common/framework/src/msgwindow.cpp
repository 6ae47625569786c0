/*
 * Runs the windows through which one object receives messages: a top-level popup and a child, both
 * created without WS_VISIBLE, in one of two builds chosen by KVO_MSGWINDOW_HOSTED. In the hosted
 * build the child is announced to a driver window, and WindowProc passes the driver's registered
 * messages through OnDriverMessage to the OnPortReply and OnRaw handlers. In the other build
 * Create can subclass a given host window instead, messages go to OnWindowMessage, and a thread
 * hook feeds OnHooked. Both builds share s_pCurrent, which ObjectOf requires a window's object to
 * match. Destroy undoes Create and allows another one; the destructor calls it.
 */
#include "kvoframework/kvomsgwindow.h"
#ifdef KVO_MSGWINDOW_HOSTED
#include "vwmprotocol.h"
#endif

// The self-contained form makes 8-bit windows; the framework's makes UTF-16 ones. MW()
// names the call of the form's width.
#ifdef KVO_MSGWINDOW_HOSTED
#define MW(call) call##A
// The operand of ## is pasted before macro expansion, so MW(CreateWindowEx) gives CreateWindowExA
// here even though the Windows headers define CreateWindowEx as a macro, and the UNICODE setting
// has no effect.
#define MW_TEXT(s) s
typedef char MwChar;
typedef WNDCLASSA MwClass;
#else
#define MW(call) call##W
#define MW_TEXT(s) L##s
typedef wchar_t MwChar;
typedef WNDCLASSW MwClass;
#endif

namespace {
const MwChar kClassName[] = MW_TEXT("Tarnvik Client Interface");
const MwChar kPopupTitle[] = MW_TEXT("Broadcast Window");
const int kTitleChars = 511;   // the child's title: the module path, cut to this length
#ifdef KVO_MSGWINDOW_HOSTED
// The window bytes: the host's wrapper of the window at 0, the object at 8.
const int kExtraBytes = 30;
// Byte offsets into the window's extra bytes. A pointer takes 8 bytes on 64-bit, so the two words
// fill bytes 0 to 15 and do not overlap.
const int kWrapperWord = 0;
const int kObjectWord = 8;

struct DriverIds {
    UINT command, motion, press;
};
// The ids are registered once, on first use. Windows gives the same number for the same string to
// every process in the session, which is how driver and plug-in agree on them. A failed
// registration leaves 0.
const DriverIds& Ids()
{
    static const DriverIds ids = {::RegisterWindowMessageW(VWM_MSG_COMMAND), ::RegisterWindowMessageW(VWM_MSG_MOTION),
                                  ::RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS)};
    return ids;
}
#else
const int kExtraBytes = 8;
// The property of a subclassed host window that holds the object.
const wchar_t kObjectProperty[] = L"Tarnvik Client Interface Object";
#endif
}  // namespace

// The most recently constructed object. Windows belonging to an older object no longer resolve in
// ObjectOf and get default handling, so only one instance can be served at a time.
CKvoMsgWindow* CKvoMsgWindow::s_pCurrent = NULL;

CKvoMsgWindow::CKvoMsgWindow()
    : m_hOwner(NULL), m_hChild(NULL), m_hPopup(NULL), m_hInstance(NULL),
#ifdef KVO_MSGWINDOW_HOSTED
      m_deviceType(0), m_portReply(-1), m_motionTranslation(0), m_motionRotation(0), m_inMotion(false),
      m_motionAgain(false)
#else
      m_hHost(NULL), m_pfnPrevProc(NULL), m_hHook(NULL)
#endif
{
    s_pCurrent = this;
}

CKvoMsgWindow::~CKvoMsgWindow()
{
    // The windows must go first: a class cannot be unregistered while a window of it exists.
    // Destroy keeps m_hInstance, so this also works after an earlier Destroy.
    Destroy();
    if (m_hInstance != NULL)
        ::MW(UnregisterClass)(kClassName, m_hInstance);
    // A newer object may have taken the pointer over, and its entry must survive.
    if (s_pCurrent == this)
        s_pCurrent = NULL;
}

BOOL CKvoMsgWindow::CreateWindows()
{
    // Each window is made only if it does not exist already, so a repeated call fills in what is
    // missing.
    if (!::IsWindow(m_hPopup)) {
        MwClass wc;
        if (!::MW(GetClassInfo)(m_hInstance, kClassName, &wc)) {
            // A failed GetClassInfo leaves wc unspecified, so it is cleared before the needed
            // fields are set.
            ZeroMemory(&wc, sizeof(wc));
            wc.style = CS_GLOBALCLASS;
            wc.lpfnWndProc = &CKvoMsgWindow::WindowProc;
            wc.cbWndExtra = kExtraBytes;
            wc.hInstance = m_hInstance;
            wc.lpszClassName = kClassName;
            ::MW(RegisterClass)(&wc);
        }
        // Being top-level, this window receives messages sent to HWND_BROADCAST, which child
        // windows do not. Messages sent during creation arrive before Attach, find no object and
        // get default handling.
        m_hPopup = ::MW(CreateWindowEx)(0, kClassName, kPopupTitle, WS_POPUP, 10, 10, 20, 20, NULL, NULL, m_hInstance,
                                        NULL);
        if (m_hPopup != NULL)
            Attach(m_hPopup);
    }
    if (m_hPopup != NULL && !::IsWindow(m_hChild)) {
        MwChar title[kTitleChars + 1] = {};
        ::MW(GetModuleFileName)(m_hInstance, title, kTitleChars + 1);
        // A path that fills the buffer may come back without a terminator on older systems; index
        // 511 is the last of the 512 characters.
        title[kTitleChars] = 0;
        m_hChild = ::MW(CreateWindowEx)(0, kClassName, title, WS_CHILD, 10, 10, 20, 20, m_hOwner, NULL, m_hInstance,
                                        NULL);
        if (m_hChild != NULL)
            Attach(m_hChild);
    }
    if (m_hPopup != NULL && m_hChild != NULL) {
#ifdef KVO_MSGWINDOW_HOSTED
        Register();
#else
        InstallHook();
#endif
        return TRUE;
    }
    // One window without the other is not kept: the survivor is destroyed and the owner cleared.
    Destroy();
    return FALSE;
}

#ifdef KVO_MSGWINDOW_HOSTED

// The values of OnPortReply and OnRawButton become the reply to the driver's message.
// DeliverMotion ignores the value of OnRawMotion, so a motion message is answered with 0.
LRESULT CKvoMsgWindow::OnPortReply() { return 1; }
LRESULT CKvoMsgWindow::OnRawMotion(WPARAM, LPARAM) { return 1; }
LRESULT CKvoMsgWindow::OnRawButton(WPARAM, LPARAM) { return 1; }

BOOL CKvoMsgWindow::Create(HINSTANCE instance, HWND owner)
{
    // A set owner marks the object as created. The owner must be a real window, since a WS_CHILD
    // window cannot be created without a parent.
    if (m_hOwner != NULL)
        return FALSE;
    m_hInstance = instance;
    m_hOwner = owner;
    if (CreateWindows())
        return TRUE;
    m_hOwner = NULL;
    return FALSE;
}

// Each window is destroyed with its word cleared by its own WM_DESTROY.
BOOL CKvoMsgWindow::Destroy()
{
    // The slots are emptied before DestroyWindow, which sends messages synchronously, so a nested
    // Destroy finds nothing to destroy twice. Call this on the thread that created the windows;
    // DestroyWindow fails on another.
    HWND* own[2] = {&m_hPopup, &m_hChild};
    for (HWND* slot : own) {
        HWND window = *slot;
        *slot = NULL;
        if (window != NULL && ::IsWindow(window))
            ::DestroyWindow(window);
    }
    m_hOwner = NULL;
    return TRUE;
}

// The window holds the wrapper from here on, and WM_DESTROY hands it back to KvoHostReleaseWindow.
void CKvoMsgWindow::Attach(HWND window)
{
    ::SetWindowLongPtrA(window, kObjectWord, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrA(window, kWrapperWord, reinterpret_cast<LONG_PTR>(KvoHostWrapWindow(window)));
}

CKvoMsgWindow* CKvoMsgWindow::ObjectOf(HWND hwnd)
{
    // Another process can write a window's bytes: only this process's instance is taken.
    CKvoMsgWindow* stored = reinterpret_cast<CKvoMsgWindow*>(::GetWindowLongPtrA(hwnd, kObjectWord));
    return stored != NULL && stored == s_pCurrent ? stored : NULL;
}

void CKvoMsgWindow::Register()
{
    // Without a driver window this does nothing; a later VWM_CMD_REREGISTER command runs it again.
    // The child must already be attached, because answers sent to it while SendMessage waits
    // re-enter WindowProc.
    HWND driver = ::FindWindowW(VWM_WINDOW_CLASS, NULL);
    if (driver == NULL || m_hChild == NULL)
        return;
    const UINT command = Ids().command;
    const WPARAM requests[3] = {VWM_CMD_APP_WINDOW, VWM_CMD_GET_DEVICE_TYPE, VWM_CMD_GET_DEVICE_PORT};
    for (WPARAM request : requests)
        ::SendMessageA(driver, command, request, reinterpret_cast<LPARAM>(m_hChild));
}

// Motion is coalesced: a motion message that arrives while one is delivered (sent by the
// driver, or dispatched from inside the plug-in's call) only replaces the words and asks
// for another pass; each pass first takes every queued motion message for the window and
// keeps the newest.
void CKvoMsgWindow::DeliverMotion(HWND hwnd, WPARAM translation, LPARAM rotation)
{
    m_motionTranslation = translation;
    m_motionRotation = rotation;
    if (m_inMotion) {
        m_motionAgain = true;
        return;
    }
    m_inMotion = true;
    try {
        do {
            // Cleared before the queue is drained, because PeekMessage can itself dispatch a sent
            // motion message that sets it again.
            m_motionAgain = false;
            MSG queued;
            // If A is being handled and B and C are queued, OnRawMotion runs once, with C. If D is
            // sent during that call, the nested call stores D and returns, and a second pass
            // delivers it.
            while (::PeekMessageA(&queued, hwnd, Ids().motion, Ids().motion, PM_REMOVE)) {
                m_motionTranslation = queued.wParam;
                m_motionRotation = queued.lParam;
            }
            OnRawMotion(m_motionTranslation, m_motionRotation);
        } while (m_motionAgain);
    } catch (...) {
        // Left set, the flag would make every later motion message be stored and never delivered.
        m_inMotion = false;
        throw;
    }
    m_inMotion = false;
}

// Returns true when the message was the driver's, with the reply in result; false sends it on to
// default handling.
bool CKvoMsgWindow::OnDriverMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const DriverIds& ids = Ids();
    *result = 0;
    // WM_NULL is 0, and so is an id that failed to register; without this test the two would
    // match.
    if (message == 0)
        return false;
    if (message == ids.command) {
        // Only the low word selects the command. Unknown commands are still consumed, with reply
        // 0.
        switch (LOWORD(wParam)) {
        case VWM_CMD_REREGISTER:
            Register();
            break;
        case VWM_CMD_DEVICE_TYPE:
            m_deviceType = lParam;
            break;
        case VWM_CMD_DEVICE_PORT:
            // Stored before the call so that OnPortReply can read it.
            m_portReply = lParam;
            *result = OnPortReply();
            break;
        default:
            break;
        }
        return true;
    }
    if (message == ids.motion) {
        DeliverMotion(hwnd, wParam, lParam);
        return true;
    }
    if (message == ids.press) {
        *result = OnRawButton(wParam, lParam);
        return true;
    }
    return false;
}

LRESULT CALLBACK CKvoMsgWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == WM_DESTROY) {
            // Swapping in 0 yields the wrapper exactly once, so it cannot be released twice. With
            // the object word cleared too, later messages such as WM_NCDESTROY get default
            // handling.
            void* wrapper = reinterpret_cast<void*>(::SetWindowLongPtrA(hwnd, kWrapperWord, 0));
            ::SetWindowLongPtrA(hwnd, kObjectWord, 0);
            if (wrapper != NULL)
                KvoHostReleaseWindow(hwnd, wrapper);
        } else if (CKvoMsgWindow* self = ObjectOf(hwnd)) {
            LRESULT result = 0;
            if (self->OnDriverMessage(hwnd, message, wParam, lParam, &result))
                return result;
        }
    } catch (...) {
        // An exception must not unwind into the system code that called the window procedure.
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

#else  // the framework's form

// The subclassed host window if there is one, otherwise the child, which is NULL until Create
// succeeds.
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
        // The property and m_hHost are set before the procedure is swapped, so the first message
        // reaching WindowProc already finds the object. If the property fails, the host is left
        // untouched.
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
    // Also reached when hostWindow is given but is no longer a window.
    if (CreateWindows())
        return TRUE;
    m_hOwner = NULL;
    return FALSE;
}

void CKvoMsgWindow::Attach(HWND window)
{
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

BOOL CKvoMsgWindow::Destroy()
{
    if (m_hHost != NULL && ::IsWindow(m_hHost)) {
        // The host gets its own procedure back before the property goes.
        if (m_pfnPrevProc != NULL)
            ::SetWindowLongPtrW(m_hHost, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevProc));
        ::RemovePropW(m_hHost, kObjectProperty);
        m_hHost = NULL;
        m_pfnPrevProc = NULL;
        RemoveHook();
    }
    HWND* own[2] = {&m_hPopup, &m_hChild};
    for (HWND* slot : own) {
        // With the slot and user data both cleared, ObjectOf returns NULL, so messages sent during
        // destruction skip OnWindowMessage.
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
    // Setting a second hook over the first would lose the first one's handle. The hook covers the
    // calling thread only, so Create must run on the thread whose message loop is to be watched.
    RemoveHook();
    m_hHook = ::SetWindowsHookExW(WH_GETMESSAGE, &CKvoMsgWindow::HookProc, NULL, ::GetCurrentThreadId());
}

void CKvoMsgWindow::RemoveHook()
{
    // Handle and field are exchanged in one step, so repeated or concurrent calls unhook a given
    // handle once.
    HHOOK old = static_cast<HHOOK>(::InterlockedExchangePointer(reinterpret_cast<PVOID*>(&m_hHook), NULL));
    if (old != NULL)
        ::UnhookWindowsHookEx(old);
}

CKvoMsgWindow* CKvoMsgWindow::ObjectOf(HWND hwnd)
{
    // Another process can set a window's properties and user data: a stored pointer is
    // taken only when it is this process's instance. The instance's own windows and the
    // subclassed host window (whose user data is the host's) are known by their handles.
    CKvoMsgWindow* current = s_pCurrent;
    if (current == NULL || hwnd == NULL)
        return NULL;
    if (hwnd == current->m_hHost || hwnd == current->m_hChild || hwnd == current->m_hPopup)
        return current;
    if (::GetPropW(hwnd, kObjectProperty) == current)
        return current;
    return reinterpret_cast<CKvoMsgWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)) == current ? current : NULL;
}

LRESULT CALLBACK CKvoMsgWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = NULL;
    LRESULT result = 0;
    try {
        CKvoMsgWindow* self = ObjectOf(hwnd);
        if (self == NULL)
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        // Copied before the handler runs: if the handler calls Destroy, m_pfnPrevProc is cleared,
        // yet this message still reaches the host's procedure.
        if (hwnd == self->m_hHost)
            previous = self->m_pfnPrevProc;
        // Built by hand, so the time and cursor position are zero and carry no information.
        MSG msg = {hwnd, message, wParam, lParam, 0, {0, 0}};
        result = self->OnWindowMessage(&msg);
        // A host window that goes away while subclassed takes the property with it.
        if (message == WM_NCDESTROY && hwnd == self->m_hHost)
            ::RemovePropW(hwnd, kObjectProperty);
    } catch (...) {
        result = 0;
    }
    // Nonzero means handled and ends here. Zero, also the outcome of an exception, lets the
    // message continue to the host's procedure or the default one.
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
            // Hook rules require a negative code to be passed on unprocessed. CallNextHookEx runs
            // in every case, even after an exception, so other hooks keep working.
            if (code >= 0)
                self->OnHooked(code, wParam, lParam);
        }
    } catch (...) {
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

#endif
