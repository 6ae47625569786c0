// The link over the client library: connection, the start-up chain, the requests to the
// driver and what arrives from the library.
#include "kvozitransport.h"
#include <string.h>
#include <string>
#include "kvoframework/kvovelarion.h"
#include "vwmprotocol.h"
#include "ziapp.h"

using _Kvo::CSingleLock;
using _Kvo::CString;

namespace {

const char kApplicationName[] = "KvoProE";
// Includes the terminator, which RequestFunctions writes into the last place itself.
const int kFunctionNameChars = 261;
const int kFirstNameLength = 50;
const int kBuiltinCount = 7;

struct BuiltinFunction {
    int id;
    const _Kvo::KCHAR* name;
};
// What the plug-in offers when the driver names no function at all.
const BuiltinFunction kBuiltinFunctions[kBuiltinCount] = {
    {78, KVO_T("Esc Key")},   {62, KVO_T("Alt Key")},      {60, KVO_T("Shift Key")},     {61, KVO_T("Ctrl Key")},
    {14, KVO_T("Rotations")}, {13, KVO_T("Translations")}, {94, KVO_T("Helmora Help")},
};

UINT LibraryMessage()
{
    // Registered once and then kept. The id is 0 if the registration failed, which OnWindowMessage
    // has to test for.
    static const UINT id = ::RegisterWindowMessageW(L"HovantaMessage00");
    return id;
}

// The link's own message to its window: wParam what (queued events or a timer), lParam
// the timer's serial.
UINT LinkMessage()
{
    static const UINT id = ::RegisterWindowMessageW(L"Tarnvik Client Library Link");
    return id;
}

// The callback's view of the link: the link registered with the library while it has a
// connection, and the lock under which the callback queues (never held while the link
// works on what was queued).
struct CallbackState {
    CRITICAL_SECTION lock;
    CKvoZiTransport* link = NULL;
    HWND window = NULL;
    CallbackState() { ::InitializeCriticalSection(&lock); }
};
CallbackState& Callbacks()
{
    static CallbackState state;
    return state;
}

// Where timer callbacks post: the window of the connected link. Disconnect clears it
// once no callback runs any more.
HWND volatile g_timerWindow = NULL;

typedef int32_t(OVAPI* RegisterCallbackFn)(ZiEventCallback callback, void* context);
typedef void(OVAPI* UnregisterCallbackFn)(void);

FARPROC LibraryEntry(const char* name)
{
    // Finds the library only if it is already loaded and adds no reference to it. A library
    // without the entry gives NULL, which makes Open fail and Close skip the call.
    HMODULE library = ::GetModuleHandleW(L"ziappdll");
    return library != NULL ? ::GetProcAddress(library, name) : NULL;
}

// The text of a request in UTF-16; false for a text that does not convert.
bool WideText(const CString& text, std::wstring& out)
{
#ifdef KVO_ANSI
    // The input length -1 makes the count include the terminator: "Fit" gives 4, both calls must
    // agree on it, and the last resize leaves 3 characters. An empty text gives 1 and stays a
    // valid empty text.
    const int n = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, NULL, 0);
    if (n <= 0)
        return false;
    out.assign((size_t)n, L'\0');
    if (::MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, &out[0], n) != n)
        return false;
    out.resize((size_t)n - 1);
#else
    out.assign((const wchar_t*)text);
#endif
    return true;
}

// The packet of a sync event and its data words; a word beyond the packet reads 0.
struct SyncView {
    const ZiSyncPacket* packet;
    uint32_t size;   // within the event record
    explicit SyncView(const ZiHvtEvent& event) : packet(reinterpret_cast<const ZiSyncPacket*>(event.u.payload))
    {
        // The size stated in the packet is cut to the payload's size, so that no read below leaves
        // the event record.
        size = packet->size <= sizeof(event.u.payload) ? packet->size : (uint32_t)sizeof(event.u.payload);
    }
    int32_t Word(int index) const
    {
        const uint32_t at = ZI_SYNC_HEADER_BYTES + 4u * (uint32_t)index;
        // With 8 data bytes behind the header, words 0 and 1 are read and word 2 gives 0.
        return at + 4 <= size ? packet->data.words[index] : 0;
    }
    // The UTF-16 text from data word `index` on, up to its terminator or the packet's end.
    std::wstring Text(int index) const
    {
        std::wstring text;
        for (uint32_t at = ZI_SYNC_HEADER_BYTES + 4u * (uint32_t)index; at + 2 <= size; at += 2) {
            // Put together from single bytes, low byte first, so the text needs no alignment. An
            // odd byte at the end is ignored.
            const uint8_t* b = reinterpret_cast<const uint8_t*>(packet) + at;
            const wchar_t c = (wchar_t)(b[0] | (b[1] << 8));
            if (c == 0)
                break;
            text += c;
        }
        return text;
    }
};

}  // namespace

// The connection starts as pending, so the first device type reported is announced even if Open
// has already stored the same type.
CKvoZiTransport::CKvoZiTransport()
    : m_dwOpenDelay(2000), m_dwFunctionDelay(1000), m_nSuspended(0), m_hConnection(NULL), m_bInitialised(FALSE),
      m_bCallbackRegistered(FALSE), m_bConnectPending(TRUE), m_nTimerSerial(0), m_bFunctionsComplete(FALSE),
      m_nFunctionCount(0), m_nLastFunction(0), m_bMotionPending(FALSE), m_bDelivering(FALSE), m_bConnected(FALSE)
{
    ZeroMemory(&m_pendingMotion, sizeof(m_pendingMotion));
    LibraryMessage();
    LinkMessage();
}

CKvoZiTransport::~CKvoZiTransport() { Disconnect(); }

// ---------------------------------------------------------------------------------
// Connection

BOOL CKvoZiTransport::Connect(HINSTANCE instance, HWND owner, HWND hostWindow)
{
    // A link that still has its window must be disconnected before it can connect again.
    if (IsSubclassing() || GetChildWindow() != NULL)
        return FALSE;
    if (!CKvoMsgWindow::Create(instance, owner, hostWindow))
        return FALSE;
    m_bConnected = TRUE;
    // Nothing is opened yet. The command posted next comes back through OnWindowMessage, which
    // calls Reconnect, so TRUE means only that the window exists. The timer window is set first
    // because Open arms a timer.
    g_timerWindow = GetClientWindow();
    ::PostMessageW(GetClientWindow(), ::RegisterWindowMessageW(VWM_MSG_COMMAND), VWM_CMD_REREGISTER, 0);
    return TRUE;
}

BOOL CKvoZiTransport::Disconnect()
{
    // Timer callbacks in progress end first: they post to the window that goes next.
    m_timerQueue.Close(INVALID_HANDLE_VALUE);
    // The timer went with its queue, so the handle is reset before Close cancels timers again. The
    // new serial makes timer messages already posted stale.
    m_timer = INVALID_HANDLE_VALUE;
    ++m_nTimerSerial;
    g_timerWindow = NULL;
    m_bConnected = FALSE;
    // Close comes before Destroy because the library's callback posts to the window until Close
    // has removed the link from the shared state.
    Close();
    Destroy();
    return TRUE;
}

// Close resets the flags of all steps, so Open initialises the library and registers the callback
// afresh, and the next driver query fetches the function list again.
void CKvoZiTransport::Reconnect()
{
    Close();
    Open();
}

// Each finished step is remembered in a flag, so a further call after a failure does not repeat
// it. TRUE means that the connection is open; functions and device are settled later by the
// start-up chain.
BOOL CKvoZiTransport::Open()
{
    HWND window = GetClientWindow();
    if (window == NULL)
        return FALSE;
    if (!m_bInitialised && ::ZiInitialize() == HVT_OK) {
        ::ZiSetUiMode(NULL, ZI_UI_NO_CONTROLS);
        m_bInitialised = TRUE;
    }
    if (!m_bInitialised)
        return FALSE;
    if (!m_bCallbackRegistered) {
        RegisterCallbackFn registerCallback = reinterpret_cast<RegisterCallbackFn>(
            reinterpret_cast<void*>(LibraryEntry("RegisterCallback")));
        try {
            if (registerCallback != NULL && registerCallback(&CKvoZiTransport::EventCallback, this) == 0)
                m_bCallbackRegistered = TRUE;
        } catch (...) {
        }
    }
    if (!m_bCallbackRegistered)
        return FALSE;
    ZiOpenData open;
    ZeroMemory(&open, sizeof(open));
    ::ZiOpenWinInit(&open, window);
    m_hConnection = ::ZiOpen(kApplicationName, -1, NULL, 1, &open);
    if (m_hConnection == NULL)
        return FALSE;
    {
        // Published only after the connection handle is set. Until then the callback finds no link
        // and refuses its events with -1.
        CallbackState& callbacks = Callbacks();
        ::EnterCriticalSection(&callbacks.lock);
        callbacks.link = this;
        callbacks.window = window;
        ::LeaveCriticalSection(&callbacks.lock);
    }
    ZiDeviceData info;
    ZeroMemory(&info, sizeof(info));
    // The type is only stored here, which gives the button count used by the requests; announcing
    // it is left to OnDeviceType.
    if (::ZiGetDeviceInfo(m_hConnection, &info) == HVT_OK)
        m_deviceInfo.SetType(info.type);
    ::ZiSyncSendQuery(m_hConnection);
    // A query command from the driver normally starts the chain in OnDriverQuery. If none comes
    // within the delay, 2000 ms by default, the timer goes straight to the function count, without
    // reading filters and scale.
    ArmTimer(OPEN_TIMER, m_dwOpenDelay);
    ::ZiSetUiMode(m_hConnection, ZI_UI_NO_CONTROLS);
    return TRUE;
}

BOOL CKvoZiTransport::Close()
{
    CancelTimer();
    {
        CallbackState& callbacks = Callbacks();
        ::EnterCriticalSection(&callbacks.lock);
        // Only this link's own entry is removed; another link that has registered since keeps its
        // entry. The queue is emptied under the same lock, because the callback fills it from
        // outside.
        if (callbacks.link == this) {
            callbacks.link = NULL;
            callbacks.window = NULL;
        }
        m_queue.clear();
        ::LeaveCriticalSection(&callbacks.lock);
    }
    m_hConnection = NULL;
    if (m_bCallbackRegistered) {
        // Cleared before the call, so that an exception in the library does not lead to a second
        // attempt. The lock is already free here: a callback waiting for it can go on, finds no
        // link and returns.
        m_bCallbackRegistered = FALSE;
        UnregisterCallbackFn unregisterCallback = reinterpret_cast<UnregisterCallbackFn>(
            reinterpret_cast<void*>(LibraryEntry("UnregisterCallback")));
        try {
            if (unregisterCallback != NULL)
                unregisterCallback();
        } catch (...) {
        }
    }
    m_bInitialised = FALSE;
    m_bFunctionsComplete = FALSE;
    return TRUE;
}

// ---------------------------------------------------------------------------------
// Start-up chain: every step first stops the timer of the step before.

void CKvoZiTransport::OnDriverQuery()
{
    CancelTimer();
    QueryFilters();
    // A later query on the same connection does not fetch the list again. It only sends the
    // assignments, as the functions are already known.
    if (m_bFunctionsComplete)
        ResendAssignments();
    else
        RequestFunctionCount();
}

void CKvoZiTransport::QueryFilters()
{
    CancelTimer();
    try {
        // Relies on the selectors being consecutive numbers from translations to dominant. A
        // filter that cannot be read is skipped and the others are still asked.
        for (int selector = ZI_SYNC_FILTER_TRANSLATIONS; selector <= ZI_SYNC_FILTER_DOMINANT; ++selector) {
            int32_t value = 0;
            if (::ZiSyncGetFilter(m_hConnection, selector, &value) == HVT_OK)
                OnFilter(selector, value);
        }
        float scale = 0.0f;
        if (::ZiSyncGetScaleOverall(m_hConnection, &scale) == HVT_OK) {
            uint32_t bits;
            // The scale is handed on as its bit pattern because sync packets carry it in that
            // form, so both ways end in OnScale.
            memcpy(&bits, &scale, sizeof(bits));
            OnScale(bits);
        }
    } catch (...) {
    }
}

BOOL CKvoZiTransport::RequestFunctionCount()
{
    CancelTimer();
    if (m_hConnection == NULL)
        return TRUE;
    m_nFunctionCount = 0;
    int32_t count = 0;
    // A count leads through the function list to the device query; without one the chain goes
    // directly to the device, so the connection can still be announced.
    if (::ZiSyncGetNumberOfFunctions(m_hConnection, &count) == HVT_OK)
        OnFunctionCount(count);
    else
        QueryDeviceInfo();
    return TRUE;
}

void CKvoZiTransport::OnFunctionCount(int n)
{
    CancelTimer();
    m_nFunctionCount = n;
    SetFunctionCount(n);
    RequestFunctions();
}

BOOL CKvoZiTransport::RequestFunctions()
{
    CancelTimer();
    std::wstring name((size_t)kFunctionNameChars, L'\0');
    // The driver counts its functions from 1. The count and the handle are read again at each pass
    // because OnFunction can trigger notifications.
    for (int index = 1; index <= m_nFunctionCount && m_hConnection != NULL; ++index) {
        int32_t id = 0;
        int32_t length = kFirstNameLength;
        int32_t result = ::ZiSyncGetFunction(m_hConnection, index, &id, &name[0], &length);
        // For a name that needs 80 characters the first call, offering 50, fails and sets length
        // to 80, which the second call uses. A demand of 400 is cut to 261.
        if (result == HVT_BUFFER_TOO_SMALL) {
            // Once more with the length the library asked for, as far as the buffer goes.
            if (length <= 0 || length > kFunctionNameChars)
                length = kFunctionNameChars;
            result = ::ZiSyncGetFunction(m_hConnection, index, &id, &name[0], &length);
        }
        // A function that cannot be read leaves the chain to the timer of the one before: if
        // number 5 of 5 fails, the timer armed by number 4 runs out and continues.
        if (result != HVT_OK)
            continue;
        name[kFunctionNameChars - 1] = 0;
        OnFunction(index, id, name.c_str());
    }
    return TRUE;
}

void CKvoZiTransport::OnFunction(int index, int id, const wchar_t* name)
{
    CancelTimer();
    // Only positions of the announced list are stored (index 0 would write before it).
    if (index >= 1 && index <= m_nFunctionCount)
        SetFunction(index - 1, CKvoFunction(id, CString(name)));
    m_nLastFunction = index;
    // The last position ends the list, not the number of functions received. With 3 announced,
    // positions 1 and 2 each restart the timer and position 3 completes the list.
    if (index != m_nFunctionCount) {
        ArmTimer(FUNCTION_TIMER, m_dwFunctionDelay);
        return;
    }
    if (m_nFunctionCount > 0)
        m_bFunctionsComplete = TRUE;
    // The device query comes first, so listeners hear of the connection before they hear of the
    // new functions.
    QueryDeviceInfo();
    if (m_nFunctionCount > 0)
        NotifyFunctionsChanged();
}

void CKvoZiTransport::OnFunctionTimeout()
{
    CancelTimer();
    if (m_nLastFunction == 0) {
        for (int i = 0; i < kBuiltinCount; ++i)
            SetFunction(i, CKvoFunction(kBuiltinFunctions[i].id, kBuiltinFunctions[i].name));
    }
    // Functions received so far are kept. The list does not count as complete, so the next driver
    // query asks for it again.
    QueryDeviceInfo();
}

BOOL CKvoZiTransport::QueryDeviceInfo()
{
    CancelTimer();
    try {
        ZiDeviceData info;
        ZeroMemory(&info, sizeof(info));
        if (::ZiGetDeviceInfo(m_hConnection, &info) != HVT_OK)
            return FALSE;
        OnDeviceType(info.type);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

void CKvoZiTransport::OnDeviceType(int type)
{
    CancelTimer();
    const int old = m_deviceInfo.GetDeviceType();
    m_deviceInfo.SetType(type);
    // The same known device after an accepted connection only needs its assignments again. A first
    // report, another type or type 0 is announced.
    if (!m_bConnectPending && type == old && type != 0) {
        ResendAssignments();
        return;
    }
    // The announcement stays pending until a listener answers with more than 0, so the next report
    // tries again even for an unchanged type.
    m_bConnectPending = !(NotifyConnected() > 0);
    ResendAssignments();
}

// ---------------------------------------------------------------------------------
// Reports of the driver

void CKvoZiTransport::OnButtonAssignment(int button, int function)
{
    // A button that now runs a driver function loses the name set for it earlier. Function 0 means
    // no driver function, and the name then stays.
    if (function != 0)
        SendName(button, CString());
    OnButtonFunction(button, function);
}

void CKvoZiTransport::OnFilter(int selector, int value)
{
    if (value != 0 && value != 1)
        return;
    if (selector == ZI_SYNC_FILTER_TRANSLATIONS)
        OnTranslationsChanged(value != 0);
    else if (selector == ZI_SYNC_FILTER_ROTATIONS)
        OnRotationsChanged(value != 0);
    else if (selector == ZI_SYNC_FILTER_DOMINANT)
        OnDominantChanged(value != 0);
}

void CKvoZiTransport::OnScale(uint32_t bits)
{
    float scale;
    // Copies the bits and converts nothing: 0x3F800000 gives 1.0, not a number around a thousand
    // million.
    memcpy(&scale, &bits, sizeof(scale));
    OnSensitivityChanged(scale);
}

// ---------------------------------------------------------------------------------
// Timers: one for the whole chain. A callback posts the timer's kind and serial to the
// window; a message whose serial is not the current timer's belongs to a timer that was
// stopped or restarted since, and is dropped.

void CKvoZiTransport::ArmTimer(PostKind kind, DWORD delay)
{
    m_timerQueue.DeleteTimer(m_timer);
    // 28 bits of serial and 2 bits of kind fit into a 32-bit pointer. Serial 5 with kind 1 is
    // passed as 21, from which the callback gets back 21 & 3 = 1 and 21 >> 2 = 5. A kind above 3
    // would run into the serial.
    const LONG serial = ++m_nTimerSerial & 0x0FFFFFFF;
    PVOID parameter = (PVOID)(UINT_PTR)(((UINT_PTR)serial << 2) | (UINT_PTR)kind);
    m_timerQueue.CreateTimer(m_timer, &CKvoZiTransport::TimerCallback, parameter, delay, 0, WT_EXECUTEONLYONCE);
}

void CKvoZiTransport::CancelTimer()
{
    m_timerQueue.DeleteTimer(m_timer);
    ++m_nTimerSerial;
}

// Runs on a thread of the timer queue, so it only posts; the steps of the chain run on the
// window's thread.
VOID CALLBACK CKvoZiTransport::TimerCallback(PVOID parameter, BOOLEAN)
{
    try {
        HWND target = g_timerWindow;
        if (target != NULL)
            ::PostMessageW(target, LinkMessage(), (WPARAM)((UINT_PTR)parameter & 3), (LPARAM)((UINT_PTR)parameter >> 2));
    } catch (...) {
    }
}

void CKvoZiTransport::OnTimerMessage(WPARAM kind, LPARAM serial)
{
    // The member runs on beyond 28 bits, so it is masked in the same way as when the timer was
    // armed.
    if ((LONG)serial != (m_nTimerSerial & 0x0FFFFFFF) || !m_bConnected)
        return;
    if (kind == OPEN_TIMER)
        RequestFunctionCount();
    else if (kind == FUNCTION_TIMER)
        OnFunctionTimeout();
}

// ---------------------------------------------------------------------------------
// Requests to the driver

BOOL CKvoZiTransport::SendName(int button, const CString& text)
{
    std::wstring wide;
    return WideText(text, wide) && ::ZiSyncSetButtonName(m_hConnection, button, wide.c_str()) == HVT_OK;
}

BOOL CKvoZiTransport::SetButtonFunction(int button, int function)
{
    // The upper limit comes from the stored device type. TRUE then means that the request was
    // sent; the library's results are not looked at.
    if (button > m_deviceInfo.GetButtonCount() || m_hConnection == NULL)
        return FALSE;
    ::ZiSyncSetButtonAssignment(m_hConnection, button, function);
    SendName(button, CString());
    return TRUE;
}

BOOL CKvoZiTransport::SetButtonName(int button, const CString& name)
{
    std::wstring wide;
    // The text is converted before anything is sent, so a name that does not convert changes
    // nothing. Function 0 after the name takes the button from the driver, the reverse of
    // SetButtonFunction, which assigns and then clears the name.
    if (button > m_deviceInfo.GetButtonCount() || m_hConnection == NULL || !WideText(name, wide))
        return FALSE;
    ::ZiSyncSetButtonName(m_hConnection, button, wide.c_str());
    ::ZiSyncSetButtonAssignment(m_hConnection, button, 0);
    return TRUE;
}

// Leaves the button's name as it is, unlike SetButtonFunction.
BOOL CKvoZiTransport::SetButtonAbsolute(int button, int function)
{
    if (button > m_deviceInfo.GetButtonCount() || m_hConnection == NULL)
        return FALSE;
    ::ZiSyncSetButtonAssignmentAbsolute(m_hConnection, button, function);
    return TRUE;
}

// The filter and scale setters, unlike the button setters, return whether the library accepted the
// value.
BOOL CKvoZiTransport::SetDominant(bool on)
{
    return m_hConnection != NULL && ::ZiSyncSetFilter(m_hConnection, ZI_SYNC_FILTER_DOMINANT, on ? 1 : 0) == HVT_OK;
}

BOOL CKvoZiTransport::SetRotations(bool on)
{
    return m_hConnection != NULL && ::ZiSyncSetFilter(m_hConnection, ZI_SYNC_FILTER_ROTATIONS, on ? 1 : 0) == HVT_OK;
}

BOOL CKvoZiTransport::SetTranslations(bool on)
{
    return m_hConnection != NULL &&
           ::ZiSyncSetFilter(m_hConnection, ZI_SYNC_FILTER_TRANSLATIONS, on ? 1 : 0) == HVT_OK;
}

BOOL CKvoZiTransport::SetSensitivity(float scale)
{
    return m_hConnection != NULL && ::ZiSyncSetScaleOverall(m_hConnection, scale) == HVT_OK;
}

BOOL CKvoZiTransport::SendInfoLine(int duration, const CString& text)
{
    std::wstring wide;
    return m_hConnection != NULL && WideText(text, wide) &&
           ::ZiSyncSetInfoLine(m_hConnection, duration, wide.c_str()) == HVT_OK;
}

// ---------------------------------------------------------------------------------
// What arrives

int32_t OVAPI CKvoZiTransport::EventCallback(const ZiHvtEvent* event, void* context)
{
    int32_t result = -1;
    CallbackState& callbacks = Callbacks();
    ::EnterCriticalSection(&callbacks.lock);
    try {
        CKvoZiTransport* link = callbacks.link;
        // The context must be the link registered now, so a late call for an earlier one is
        // refused. Motion is not queued here; it arrives through the library's window message.
        if (event != NULL && link != NULL && link == context && link->m_hConnection != NULL &&
            (event->type == ZI_EVENT_BUTTON || event->type == ZI_EVENT_SYNC)) {
            link->m_queue.push_back(*event);
            // Only the first event in an empty queue posts a message, since one message drains
            // them all: A posts, B arriving behind it does not. If the post fails the event is
            // taken back, because a queue left filled without a message would keep later events
            // from posting.
            if (link->m_queue.size() > 1 || ::PostMessageW(callbacks.window, LinkMessage(), QUEUED_EVENTS, 0))
                result = 0;
            else
                link->m_queue.pop_back();
        }
    } catch (...) {
        result = -1;
    }
    ::LeaveCriticalSection(&callbacks.lock);
    return result;
}

// The lock is held only while one event is taken out, so the library can queue more while a
// handler runs. Looping until the queue is empty matches the callback's rule of posting only for
// the first event. A message left over after Close finds nothing and returns.
void CKvoZiTransport::DrainQueue()
{
    for (;;) {
        ZiHvtEvent event;
        {
            CallbackState& callbacks = Callbacks();
            ::EnterCriticalSection(&callbacks.lock);
            const bool any = !m_queue.empty();
            if (any) {
                event = m_queue.front();
                m_queue.pop_front();
            }
            ::LeaveCriticalSection(&callbacks.lock);
            if (!any)
                return;
        }
        if (event.type == ZI_EVENT_BUTTON)
            OnButtonEvent(event);
        else
            OnSyncEvent(event);
    }
}

LRESULT CKvoZiTransport::OnWindowMessage(MSG* msg)
{
    if (msg->message == LinkMessage() && msg->hwnd == GetClientWindow()) {
        if (msg->wParam == QUEUED_EVENTS)
            DrainQueue();
        else
            OnTimerMessage(msg->wParam, msg->lParam);
        return 1;
    }
    // An id of 0 would match WM_NULL, so a failed registration must not count as a match.
    if (msg->message == LibraryMessage() && LibraryMessage() != 0) {
        OnLibraryMessage(msg);
        return 0;
    }
    VelarionMessage decoded;
    if (CKvoVelarion::DecodeMessage(NULL, msg, decoded) && decoded.code == VelarionMessage::COMMAND) {
        // Other decoded commands have no effect but are still answered with 1.
        if (decoded.command == VWM_CMD_REREGISTER)
            Reconnect();
        return 1;
    }
    return 0;
}

void CKvoZiTransport::OnLibraryMessage(const MSG* msg)
{
    if (m_hConnection == NULL)
        return;
    ZiEventData data;
    ::ZiGetEventWinInit(&data, msg->message, msg->wParam, msg->lParam);
    ZiHvtEvent event;
    ZeroMemory(&event, sizeof(event));
    // Only HVT_EVENT means that the record was filled; any other result leaves nothing to deliver.
    if (::ZiGetEvent(m_hConnection, 0, &data, &event) != HVT_EVENT)
        return;
    switch (event.type) {
    case ZI_EVENT_BUTTON:
        OnButtonEvent(event);
        break;
    case ZI_EVENT_MOTION:
    // The return to rest takes the same way as motion. As the newest event wins, a zero after a
    // motion replaces it and is not lost.
    case ZI_EVENT_ZERO:
        DeliverMotionMessage(event);
        break;
    case ZI_EVENT_SYNC:
        OnSyncEvent(event);
        break;
    default:
        break;
    }
}

// A delivery that starts while another one runs (from a message loop inside it) only
// leaves its event for the running one: the newest motion is delivered, once.
void CKvoZiTransport::DeliverMotionMessage(const ZiHvtEvent& event)
{
    {
        // Stored before the delivery flag is tested, so a delivery already running finds the event
        // on its next pass.
        CSingleLock lock(&m_pendingLock, TRUE);
        m_pendingMotion = event;
        m_bMotionPending = TRUE;
    }
    {
        CSingleLock lock(&m_deliveryLock, TRUE);
        if (m_bDelivering)
            return;
        m_bDelivering = TRUE;
    }
    // No lock is held during OnMotionEvent. If B and C arrive while A is delivered, C overwrites B
    // and the next pass delivers C alone.
    for (;;) {
        ZiHvtEvent current;
        {
            CSingleLock lock(&m_pendingLock, TRUE);
            if (!m_bMotionPending)
                break;
            current = m_pendingMotion;
            m_bMotionPending = FALSE;
        }
        OnMotionEvent(current);
    }
    CSingleLock lock(&m_deliveryLock, TRUE);
    m_bDelivering = FALSE;
}

// Each button that went down, then each that went up (bit n is button n).
BOOL CKvoZiTransport::OnButtonEvent(const ZiHvtEvent& event)
{
    if (event.type != ZI_EVENT_BUTTON)
        return TRUE;
    const uint32_t masks[2] = {event.u.motion.buttonsPressed, event.u.motion.buttonsReleased};
    // Presses go first, so a button that went down and up within one event is still reported as
    // down and then up. Bit 0 is skipped: a mask of 6 stands for buttons 1 and 2.
    for (int m = 0; m < 2; ++m) {
        for (int button = 1; button < 32; ++button) {
            if ((masks[m] & (1u << button)) == 0)
                continue;
            CKvoEvent e(button, m == 0);
            AcceptButton(e);
            DeliverButton(e);
        }
    }
    return TRUE;
}

BOOL CKvoZiTransport::OnMotionEvent(const ZiHvtEvent& event)
{
    // Suspending stops motion only; button events are still delivered.
    if (m_nSuspended > 0)
        return FALSE;
    const ZiMotionData& m = event.u.motion;
    CKvoEvent e(m.tx, m.ty, m.tz, m.rx, m.ry, m.rz);
    PrepareMotion(e);
    DeliverMotion(e);
    return TRUE;
}

BOOL CKvoZiTransport::OnSyncEvent(const ZiHvtEvent& event)
{
    const SyncView sync(event);
    // The operation and item codes lie in the header, so a shorter packet is ignored before they
    // are read.
    if (sync.size < ZI_SYNC_HEADER_BYTES)
        return TRUE;
    const uint32_t operation = sync.packet->opCode, item = sync.packet->itemCode;
    if (operation == ZI_SYNC_OP_COMMAND) {
        if (item == ZI_SYNC_ITEM_QUERY)
            OnDriverQuery();
        return TRUE;
    }
    if (operation != ZI_SYNC_OP_SET)
        return TRUE;
    switch (item) {
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        // Reports sent by the driver use the same handlers as the direct answers, so either way
        // moves the start-up chain on.
        OnFunctionCount(sync.Word(0));
        break;
    case ZI_SYNC_ITEM_FUNCTION:
        // Words 0 and 1 are the position and the id; the name follows from word 2 on.
        OnFunction(sync.Word(0), sync.Word(1), sync.Text(2).c_str());
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        OnButtonAssignment(sync.Word(0), sync.Word(1));
        break;
    case ZI_SYNC_ITEM_FILTER:
        OnFilter(sync.Word(0), sync.Word(1));
        break;
    case ZI_SYNC_ITEM_SCALE_OVERALL:
        OnScale((uint32_t)sync.Word(0));
        break;
    default:
        break;
    }
    return TRUE;
}
