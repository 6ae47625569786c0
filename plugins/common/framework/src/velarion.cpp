// The driver link: connection, the timed start-up and the requests to the driver.
#include "kvoframework/kvovelarion.h"
#include <psapi.h>
#include <string>
#include <string.h>
#include <wctype.h>
#include "vwmprotocol.h"
#include "wireids.h"

using _Kvo::CString;

namespace {

// Where timer callbacks post: the client window of the one link, set while connected.
// Disconnect clears it only after the callbacks in progress have ended.
HWND volatile g_timerWindow = NULL;

LPARAM PackHalves(int high, int low) { return (LPARAM)(LONG)VwmPack16(high, low); }

HWND FindDriver() { return ::FindWindowW(VWM_WINDOW_CLASS, NULL); }

// The most functions the driver can offer: the UI layer takes a button's function from
// an application as the signed 16-bit half of a posted assignment, so it numbers no
// function it could use beyond this one. A count above it comes from no driver.
const int kMostFunctions = 32767;

// The text of a packet in UTF-16; false when the build's text does not convert.
bool WideText(const CString& text, std::wstring& out)
{
#ifdef KVO_ANSI
    out.clear();
    if (text.IsEmpty())
        return true;
    int n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, NULL, 0);
    if (n <= 0)
        return false;
    out.resize((size_t)n);
    if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, &out[0], n) != n)
        return false;
    out.resize((size_t)n - 1);
    return true;
#else
    out.assign((const wchar_t*)text);
    return true;
#endif
}

}  // namespace

CKvoVelarion::CKvoVelarion()
    : m_dwStartDelay(2000), m_dwRequestDelay(1000), m_nSuspended(0), m_pLink(NULL), m_dwHash(0),
      m_bConnectedPending(TRUE), m_nTimerSerial(0), m_nFunctions(0), m_msgThread(FALSE), m_bMotionPending(FALSE),
      m_bBusy(FALSE), m_bConnected(FALSE)
{
    ZeroMemory(&m_pendingMotion, sizeof(m_pendingMotion));
#ifdef KVO_FRAMEWORK_MAYA
    m_nFunctionReplies = 0;
#endif
}

CKvoVelarion::~CKvoVelarion() { Disconnect(); }

BOOL CKvoVelarion::Connect(HINSTANCE instance, HWND owner, HWND hostWindow)
{
    if (GetClientWindow() != NULL || IsSubclassing())
        return FALSE;
    if (!CKvoMsgWindow::Create(instance, owner, hostWindow))
        return FALSE;
    m_msgThread.m_bEnabled = TRUE;
    m_bConnected = TRUE;
    g_timerWindow = GetClientWindow();
    ::PostMessageW(GetClientWindow(), KvoWireIds().command, VWM_CMD_REREGISTER, 0);
    return TRUE;
}

BOOL CKvoVelarion::Disconnect()
{
    // Timer callbacks in progress end first: they post to the window that goes next.
    m_timerQueue.Close(INVALID_HANDLE_VALUE);
    m_timer = INVALID_HANDLE_VALUE;
    ++m_nTimerSerial;
    g_timerWindow = NULL;
    m_msgThread.Stop();
    m_bConnected = FALSE;
    CloseLink(m_pLink);
    m_pLink = NULL;
    m_dwHash = 0;
    Destroy();
    return TRUE;
}

// ---------------------------------------------------------------------------------
// Start-up

void CKvoVelarion::Reconnect()
{
    CancelTimer();
    CloseLink(m_pLink);
    m_pLink = NULL;
    m_dwHash = 0;
    StartLink();
}

void CKvoVelarion::StartLink()
{
    HWND client = GetClientWindow();
    if (client == NULL)
        return;
    ArmTimer(START_TIMER, m_dwStartDelay);
    m_pLink = OpenLink(client);
    if (m_pLink == NULL)
        return;   // the next 27704 of a starting driver begins again
#ifndef KVO_FRAMEWORK_MAYA
    QueuePost(m_pLink->commandMsg, VWM_CMD_GET_DEVICE_TYPE, (LPARAM)client);
#endif
    QueuePost(m_pLink->commandMsg, VWM_CMD_SET_UI_MODE, 0);
}

void CKvoVelarion::OnStartTimer()
{
    if (m_pLink != NULL)
        RequestFunctionCount();
}

void CKvoVelarion::RequestFunctionCount()
{
    ArmTimer(REQUEST_TIMER, m_dwRequestDelay);
    RequestSync(m_pLink->syncGetMsg, ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, 0);
}

void CKvoVelarion::OnFunctionCount(int n)
{
    // Any process can post a count: one no driver sends is dropped, not asked for.
    if (n < 0 || n > kMostFunctions)
        return;
    m_nFunctions = n;
#ifdef KVO_FRAMEWORK_MAYA
    m_nFunctionReplies = 0;
#endif
    SetFunctionCount(n);
    ArmTimer(REQUEST_TIMER, m_dwRequestDelay);
    const HWND client = m_pLink->clientWindow;
    for (int i = 1; i <= n; ++i) {
        QueuePost(m_pLink->commandMsg, VWM_CMD_APP_WINDOW, 0);
        QueuePost(m_pLink->commandMsg, VWM_CMD_APP_WINDOW, (LPARAM)client);
        RequestSync(m_pLink->syncGetMsg, ZI_SYNC_ITEM_FUNCTION, i);
    }
}

void CKvoVelarion::OnFunction(int index, int id, const CString& name)
{
    if (index < 1 || index > m_nFunctions)
        return;
    SetFunction(index - 1, CKvoFunction(id, name));
#ifdef KVO_FRAMEWORK_MAYA
    // The Maya build counts the replies; the list is in when all n came.
    if (++m_nFunctionReplies > m_nFunctions)
        return;
    if (m_nFunctionReplies < m_nFunctions) {
        ArmTimer(REQUEST_TIMER, m_dwRequestDelay);
        return;
    }
    CancelTimer();
#else
    if (index < m_nFunctions) {
        ArmTimer(REQUEST_TIMER, m_dwRequestDelay);
        return;
    }
    // The last one: the start-up finishes now, not again when the timer runs out.
    CancelTimer();
    NotifyFunctionsChanged();
#endif
    FinishStartup();
}

void CKvoVelarion::FinishStartup()
{
#ifdef KVO_FRAMEWORK_MAYA
    // The Maya build asks for the device type once the function list is in; its reply
    // tells the plug-in.
    if (m_pLink != NULL)
        QueuePost(m_pLink->commandMsg, VWM_CMD_GET_DEVICE_TYPE, (LPARAM)m_pLink->clientWindow);
#else
    if (m_bConnectedPending)
        AskConnected();
#endif
    ResendAssignments();
}

void CKvoVelarion::AskConnected()
{
    if (!NotifyConnected())
        return;
    m_bConnectedPending = FALSE;
    if (m_pLink == NULL)
        return;
    RequestSync(m_pLink->syncGetMsg, ZI_SYNC_ITEM_SCALE_OVERALL, 0);
    for (int filter = ZI_SYNC_FILTER_TRANSLATIONS; filter <= ZI_SYNC_FILTER_DOMINANT; ++filter)
        RequestSync(m_pLink->syncGetMsg, ZI_SYNC_ITEM_FILTER, filter);
}

void CKvoVelarion::OnDeviceType(LPARAM value)
{
    // The type is the low half; types 13, 21 and 27 carry another device value above it.
    const int type = (int)((DWORD)value & 0xFFFFu);
    const int old = m_deviceInfo.GetDeviceType();
    m_deviceInfo.SetType(type);
#ifdef KVO_FRAMEWORK_MAYA
    // The Maya build tells the plug-in of every new type (and of none) and asks nothing more.
    if (type != old || type == 0)
        NotifyConnected();
    return;
#endif
    if (type != old || type == 0)
        m_bConnectedPending = TRUE;
    if (m_bConnectedPending)
        AskConnected();
}

void CKvoVelarion::OnQuery(DWORD hash)
{
    CancelTimer();
    m_dwHash = hash;
    RequestSync(m_pLink->syncGetMsg, ZI_SYNC_ITEM_VERSION, 0);
    RequestFunctionCount();
}

// ---------------------------------------------------------------------------------
// Timers: one shared by the start and the request timer. A callback posts the timer's
// kind and serial to the client window; a message whose serial is not the current
// timer's belongs to a timer that was restarted or cancelled since, and is dropped.

void CKvoVelarion::ArmTimer(TimerKind kind, DWORD delay)
{
    m_timerQueue.DeleteTimer(m_timer);
    const LONG serial = ++m_nTimerSerial & 0x0FFFFFFF;
    PVOID parameter = (PVOID)(UINT_PTR)(((UINT_PTR)serial << 2) | (UINT_PTR)kind);
    m_timerQueue.CreateTimer(m_timer, &CKvoVelarion::TimerCallback, parameter, delay, 0, WT_EXECUTEONLYONCE);
}

void CKvoVelarion::CancelTimer()
{
    m_timerQueue.DeleteTimer(m_timer);
    ++m_nTimerSerial;
}

VOID CALLBACK CKvoVelarion::TimerCallback(PVOID parameter, BOOLEAN)
{
    try {
        HWND target = g_timerWindow;
        if (target != NULL)
            ::PostMessageW(target, KvoWireIds().timer, (WPARAM)((UINT_PTR)parameter & 3), (LPARAM)((UINT_PTR)parameter >> 2));
    } catch (...) {
    }
}

void CKvoVelarion::OnTimerMessage(WPARAM kind, LPARAM serial)
{
    if ((LONG)serial != (m_nTimerSerial & 0x0FFFFFFF) || !m_bConnected)
        return;
    if (kind == START_TIMER)
        OnStartTimer();
    else if (kind == REQUEST_TIMER)
        FinishStartup();
}

// ---------------------------------------------------------------------------------
// Requests to the driver: each goes to the driver window found when it is made.

BOOL CKvoVelarion::QueuePost(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND driver = FindDriver();
    if (driver == NULL)
        return FALSE;
    try {
        return m_msgThread.PostMessage(driver, message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

BOOL CKvoVelarion::RequestSync(UINT message, int item, LPARAM lParam)
{
    return QueuePost(message, (WPARAM)VwmSyncWParam((int32_t)GetHashCode(), (uint32_t)item), lParam);
}

BOOL CKvoVelarion::SendTextPacket(int item, int field, const CString& text)
{
    if (m_pLink == NULL)
        return FALSE;
    HWND driver = FindDriver();
    std::wstring wide;
    if (driver == NULL || !WideText(text, wide))
        return FALSE;
    try {
        // size, hash, operation, item, field, the text and its terminator, two unused bytes
        const uint32_t size = 24 + 2 * (uint32_t)wide.size();
        std::vector<uint8_t> packet(size, 0);
        const uint32_t head[5] = {size, (uint32_t)GetHashCode(), ZI_SYNC_OP_SET, (uint32_t)item, (uint32_t)field};
        memcpy(packet.data(), head, sizeof(head));
        if (!wide.empty())
            memcpy(packet.data() + 20, wide.data(), 2 * wide.size());
        COPYDATASTRUCT cds = {VWM_COPYDATA_SYNC, size, packet.data()};
        // The message thread keeps a copy of its own.
        return m_msgThread.SendMessage(driver, WM_COPYDATA, (WPARAM)m_pLink->clientWindow, (LPARAM)&cds);
    } catch (...) {
        return FALSE;
    }
}

DWORD CKvoVelarion::GetHashCode()
{
    if (m_dwHash == 0) {
        wchar_t name[261] = {};
        DWORD n = ::GetModuleBaseNameW(::GetCurrentProcess(), NULL, name, 260);
        DWORD sum = 0;
        for (DWORD i = 0; i < n && i < 260; ++i)
            sum += (DWORD)towupper(name[i]);
        m_dwHash = sum;
    }
    return m_dwHash;
}

BOOL CKvoVelarion::SetButtonFunction(int button, int function)
{
    if (button > m_deviceInfo.GetButtonCount() || m_pLink == NULL)
        return FALSE;
    RequestSync(m_pLink->syncSetMsg, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, PackHalves(function, button));
    if (function != 0)
        SendTextPacket(ZI_SYNC_ITEM_BUTTON_NAME, button, CString());
    return TRUE;
}

BOOL CKvoVelarion::SetButtonName(int button, const CString& name)
{
    if (button > m_deviceInfo.GetButtonCount() || m_pLink == NULL)
        return FALSE;
    if (!SendTextPacket(ZI_SYNC_ITEM_BUTTON_NAME, button, name))
        return FALSE;
    RequestSync(m_pLink->syncSetMsg, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, PackHalves(0, button));
    return TRUE;
}

BOOL CKvoVelarion::SetButtonAbsolute(int button, int value)
{
    if (button > m_deviceInfo.GetButtonCount() || m_pLink == NULL)
        return FALSE;
    RequestSync(m_pLink->syncSetMsg, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE, PackHalves(value, button));
    return TRUE;
}

BOOL CKvoVelarion::SetDominant(bool on)
{
    return m_pLink != NULL && RequestSync(m_pLink->syncSetMsg, ZI_SYNC_ITEM_FILTER, PackHalves(on ? 1 : 0, ZI_SYNC_FILTER_DOMINANT));
}

BOOL CKvoVelarion::SetRotations(bool on)
{
    return m_pLink != NULL && RequestSync(m_pLink->syncSetMsg, ZI_SYNC_ITEM_FILTER, PackHalves(on ? 1 : 0, ZI_SYNC_FILTER_ROTATIONS));
}

BOOL CKvoVelarion::SetTranslations(bool on)
{
    return m_pLink != NULL &&
           RequestSync(m_pLink->syncSetMsg, ZI_SYNC_ITEM_FILTER, PackHalves(on ? 1 : 0, ZI_SYNC_FILTER_TRANSLATIONS));
}

BOOL CKvoVelarion::SetSensitivity(float scale)
{
    DWORD bits;
    memcpy(&bits, &scale, sizeof(bits));
    return m_pLink != NULL && RequestSync(m_pLink->syncSetMsg, ZI_SYNC_ITEM_SCALE_OVERALL, (LPARAM)(LONG)bits);
}

BOOL CKvoVelarion::SendInfoLine(int duration, const CString& text)
{
    if (text.IsEmpty())
        return FALSE;
    return SendTextPacket(ZI_SYNC_ITEM_INFO_LINE, duration, text);
}
