#include "vlnobj.h"
#include <string.h>
#include "comkit/guard.h"
#include "comkit/object.h"
#include "driverrpc.h"
#include "sendqueue.h"
#include "startup.h"
#include "vwmclientsync.h"
#include "vwmprotocol.h"

namespace vlnsw {

namespace {

const VlnMessages g_messages = {
    RegisterWindowMessageW(VWM_MSG_MOTION),       RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS),
    RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE), RegisterWindowMessageW(VWM_MSG_COMMAND),
    RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND), RegisterWindowMessageW(VWM_MSG_SYNC_GET),
    RegisterWindowMessageW(VWM_MSG_SYNC_SET),
};

const wchar_t kLinkClass[] = L"KvoSwLinkWindow";
const wchar_t kBroadcastClass[] = L"KvoSwBroadcastWindow";
const wchar_t kNothing[] = L"nothing_here";

// A window class with default attributes of this module (registered once; a class left
// by an earlier load of the module is used as it is).
void RegisterDefaultClass(const wchar_t* name) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = comkit::ThisModule();
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

HWND MakeWindow(const wchar_t* cls, const wchar_t* title, DWORD style) {
    RegisterDefaultClass(cls);
    return CreateWindowExW(0, cls, title, style, 10, 10, 10, 10, GetDesktopWindow(), nullptr, comkit::ThisModule(),
                           nullptr);
}

}  // namespace

const VlnMessages& Messages() { return g_messages; }

// ---------------------------------------------------------------------------------
// The broadcast listener

CBroadcast::CBroadcast(CVlnObj* owner) : owner_(owner) {
    if (!owner_) return;
    HWND window = MakeWindow(kBroadcastClass, L"Kvo Broadcast Listener", 0);
    if (window) SubclassWindow(window);
}

CBroadcast::~CBroadcast() {
    if (m_hWnd) DestroyWindow();
    UnregisterClassW(kBroadcastClass, comkit::ThisModule());
}

BOOL CBroadcast::OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    comkit::GuardOr(0, [&] {
        if (message == g_messages.command && LOWORD(wParam) == VWM_CMD_REREGISTER && owner_)
            owner_->OnCommandEvent(wParam, lParam);
    });
    return TRUE;
}

// ---------------------------------------------------------------------------------
// The link window

CVlnObj::CVlnObj(LinkOwner* owner) : owner_(owner) {
    hostMainWindow_ = ThreadMainWindow();
    broadcast_ = new CBroadcast(this);
    HWND window = MakeWindow(kLinkClass, L"", WS_CHILD);
    if (window) SubclassWindow(window);
    channel_ = SendChannel::Create();
    if (channel_) {
        channel_->SetLinkWindow(m_hWnd, g_messages.syncSet);
        channel_->Start();
    }
}

CVlnObj::~CVlnObj() {
    closing_ = true;
    delete broadcast_;
    broadcast_ = nullptr;
    if (driverWindow_)
        PostMessageW(driverWindow_, g_messages.command, VWM_CMD_APP_WINDOW, reinterpret_cast<LPARAM>(driverWindow_));
    RpcUnbindDriver();
    if (channel_) channel_->Close(10000);
    channel_ = nullptr;
    if (m_hWnd) DestroyWindow();
    UnregisterClassW(kLinkClass, comkit::ThisModule());
}

int CVlnObj::Connect(const wchar_t* title) {
    if (!m_hWnd) return 1;
    if (title) SetWindowTextW(m_hWnd, title);
    driverWindow_ = FindWindowW(VWM_WINDOW_CLASS, nullptr);
    if (channel_) channel_->SetDriverWindow(driverWindow_);
    if (!driverWindow_) return 2;
    if (FAILED(RpcBindDriver())) return 3;
    if (!PostMessageW(driverWindow_, g_messages.command, VWM_CMD_APP_WINDOW, reinterpret_cast<LPARAM>(m_hWnd)))
        return 4;
    if (!PostMessageW(driverWindow_, g_messages.command, VWM_CMD_GET_DEVICE_TYPE, reinterpret_cast<LPARAM>(m_hWnd)))
        return 5;
    return 0;
}

bool CVlnObj::Beep(int duration) {
    return driverWindow_ && PostMessageW(driverWindow_, g_messages.command, VWM_CMD_BEEP, duration);
}

size_t CVlnObj::PendingPackets() const { return channel_ ? channel_->Pending() : 0; }

// A post to a null window would land in this thread's own queue: without a driver window
// nothing is posted.
void CVlnObj::PostToDriver(UINT message, WPARAM wParam, LPARAM lParam) {
    if (driverWindow_) PostMessageW(driverWindow_, message, wParam, lParam);
}

void CVlnObj::PostSyncGet(uint32_t item, LPARAM lParam) {
    PostToDriver(g_messages.syncGet, VwmSyncWParam(syncHash_, item), lParam);
}

void CVlnObj::Queue(const ZiSyncPacket& packet) {
    if (channel_) channel_->Queue(packet);
}

// ---------------------------------------------------------------------------------
// Settings to the driver

void CVlnObj::SetScale(float scale) {
    if (!syncHash_) return;
    DWORD bits = 0;
    memcpy(&bits, &scale, sizeof bits);
    PostToDriver(g_messages.syncSet, VwmSyncWParam(syncHash_, ZI_SYNC_ITEM_SCALE_OVERALL), static_cast<LPARAM>(bits));
    PostSyncGet(ZI_SYNC_ITEM_SCALE_OVERALL, 0);
}

void CVlnObj::SetFilter(int filter, bool on) {
    if (!syncHash_) return;
    PostToDriver(g_messages.syncSet, VwmSyncWParam(syncHash_, ZI_SYNC_ITEM_FILTER),
                 static_cast<LPARAM>(VwmPack16(on ? 1 : 0, filter)));
    PostSyncGet(ZI_SYNC_ITEM_FILTER, filter);
}

void CVlnObj::SetButtonAssignment(int button, DWORD function) {
    if (!syncHash_ || button < 1 || button > kButtons || buttonFunctions_[button] == function) return;
    buttonFunctions_[button] = function;
    ZiSyncPacket packet;
    VwmClientAssignmentPacket(&packet, syncHash_, static_cast<uint32_t>(button), function);
    Queue(packet);
}

void CVlnObj::SetButtonName(int button, const std::wstring& name) {
    if (!syncHash_ || button < 1 || button > kButtons || buttonNames_[button] == name) return;
    buttonNames_[button] = name;
    ZiSyncPacket packet;
    VwmClientTextPacket(&packet, syncHash_, ZI_SYNC_ITEM_BUTTON_NAME, static_cast<uint32_t>(button), name.c_str(),
                        name.size());
    Queue(packet);
}

void CVlnObj::SetInfoLine(const std::wstring& text) {
    if (!syncHash_ || infoLine_ == text) return;
    infoLine_ = text;
    ZiSyncPacket packet;
    VwmClientTextPacket(&packet, syncHash_, ZI_SYNC_ITEM_INFO_LINE, 0xFFFFFFFFu, text.c_str(), text.size());
    Queue(packet);
}

void CVlnObj::RequestSettings() {
    if (!syncHash_) return;
    infoLine_ = kNothing;
    for (int b = 1; b <= kButtons; ++b) {
        buttonFunctions_[b] = 0;
        buttonNames_[b] = kNothing;
    }
    PostSyncGet(ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, 0);
    PostSyncGet(ZI_SYNC_ITEM_SCALE_OVERALL, 0);
    PostSyncGet(ZI_SYNC_ITEM_FILTER, ZI_SYNC_FILTER_TRANSLATIONS);
    PostSyncGet(ZI_SYNC_ITEM_FILTER, ZI_SYNC_FILTER_ROTATIONS);
    PostSyncGet(ZI_SYNC_ITEM_FILTER, ZI_SYNC_FILTER_DOMINANT);
}

// ---------------------------------------------------------------------------------
// Messages

BOOL CVlnObj::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_DESTROY:
        if (closing_) return FALSE;
        // The view window that is its parent goes: the link stays, on the desktop.
        SetParent(m_hWnd, GetDesktopWindow());
        *result = 0;
        return TRUE;
    case WM_COPYDATA:
        *result = comkit::GuardOr<LRESULT>(
            0, [&] { return OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam)); });
        return TRUE;
    case WM_ACTIVATEAPP:
        if (wParam && driverWindow_)
            PostToDriver(g_messages.command, VWM_CMD_APP_WINDOW, reinterpret_cast<LPARAM>(m_hWnd));
        *result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CVlnObj::OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        if (message == g_messages.motion) return OnMotionEvent(wParam, lParam);
        if (message == g_messages.press) return OnButtonEvent(static_cast<int>(wParam), true);
        if (message == g_messages.release) return OnButtonEvent(static_cast<int>(wParam), false);
        if (message == g_messages.command) {
            if (LOWORD(wParam) == VWM_CMD_REREGISTER) return 0;   // the broadcast listener's
            return !OnCommandEvent(wParam, lParam);
        }
        if (message == g_messages.syncCommand) return OnSyncCommandEvent(wParam);
        if (message == g_messages.syncSet) return OnSyncSetEvent(wParam, lParam);
        return 0;
    });
    return TRUE;
}

int CVlnObj::OnCommandEvent(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case VWM_CMD_REREGISTER: {
        wchar_t title[256] = {};
        GetWindowTextW(m_hWnd, title, 256);
        return Connect(title) == 0 ? 1 : 0;
    }
    case VWM_CMD_DEVICE_TYPE:
        if (owner_) owner_->OnDeviceNotification(LOWORD(lParam), HIWORD(lParam));
        return 1;
    default:
        return 0;
    }
}

LRESULT CVlnObj::OnMotionEvent(WPARAM wParam, LPARAM lParam) {
    // Only the newest queued motion message counts; its values come from the driver.
    WPARAM keptW = wParam;
    LPARAM keptL = lParam;
    MSG msg;
    while (PeekMessageW(&msg, m_hWnd, g_messages.motion, g_messages.motion, PM_REMOVE)) {
        keptW = msg.wParam;
        keptL = msg.lParam;
    }
    MotionSample sample = {};
    if (RpcGetLastMotion(sample.v) != 0) return 1;
    if (keptW == 0 && keptL == 0) sample = MotionSample{};
    if (!owner_) return 0;
    if (owner_->HasMotionCallback()) {
        owner_->CallMotionCallback(sample);
        return 0;
    }
    owner_->HandleMotion(this, &sample);
    // A rest that came while the handler ran is delivered once more.
    bool rest = false;
    while (PeekMessageW(&msg, m_hWnd, g_messages.motion, g_messages.motion, PM_REMOVE))
        rest = rest || (msg.wParam == 0 && msg.lParam == 0);
    if (rest) {
        sample = MotionSample{};
        owner_->HandleMotion(this, &sample);
    }
    return 0;
}

LRESULT CVlnObj::OnButtonEvent(int button, bool pressed) {
    if (!owner_) return 0;
    if (owner_->HasButtonCallback()) {
        owner_->CallButtonCallback(button, pressed ? 1 : 0);
        return 0;
    }
    return !(pressed ? owner_->OnButtonPress(button) : owner_->OnButtonRelease(button));
}

LRESULT CVlnObj::OnSyncCommandEvent(WPARAM wParam) {
    switch (VwmSyncItem(static_cast<uint32_t>(wParam))) {
    case ZI_SYNC_ITEM_QUERY:
        syncHash_ = static_cast<uint16_t>(VwmSyncHash(static_cast<uint32_t>(wParam)));
        RequestSettings();
        break;
    case 3:
        OutputDebugStringW(L"Save Config command from driver\n");
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CVlnObj::OnSyncSetEvent(WPARAM wParam, LPARAM lParam) {
    if (!owner_) return 1;
    const uint32_t item = VwmSyncItem(static_cast<uint32_t>(wParam));
    if (item == 0 || item > ZI_SYNC_ITEM_SCALE_OVERALL) return 0;
    const int lo = LOWORD(lParam), hi = HIWORD(lParam);
    switch (item) {
    case ZI_SYNC_ITEM_VERSION:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_VERSION\n");
        break;
    case ZI_SYNC_ITEM_AXIS_LABEL:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_AXIS_LABEL\n");
        break;
    case ZI_SYNC_ITEM_ORIENTATION:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_ORIENTATION\n");
        break;
    case ZI_SYNC_ITEM_AXES_STATE:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_AXES_STATE\n");
        break;
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        functionCount_ = lo;
        owner_->SetFunctionCount(lo);
        for (int n = 1; n <= functionCount_; ++n) PostSyncGet(ZI_SYNC_ITEM_FUNCTION, n);
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        if (lo >= 1 && lo <= kButtons) {
            buttonFunctions_[lo] = static_cast<DWORD>(hi);
            owner_->OnButtonFunction(lo, hi);
        }
        break;
    case ZI_SYNC_ITEM_FILTER:
        if (lo == ZI_SYNC_FILTER_TRANSLATIONS) translations_ = hi == 1;
        else if (lo == ZI_SYNC_FILTER_ROTATIONS) rotations_ = hi == 1;
        else if (lo == ZI_SYNC_FILTER_DOMINANT) dominant_ = hi == 1;
        break;
    case ZI_SYNC_ITEM_SCALE_OVERALL: {
        const DWORD bits = static_cast<DWORD>(lParam);
        memcpy(&scale_, &bits, sizeof scale_);
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT CVlnObj::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
    if (!owner_ || !data) return 0;
    // Only a function name from the driver window, whole and terminated, is read.
    if (!driverWindow_ || sender != driverWindow_ || data->dwData != VWM_COPYDATA_SYNC) return 1;
    if (!VwmClientPacketReadable(data->lpData, data->cbData, ZI_SYNC_OP_SET)) return 1;
    const ZiSyncPacket* packet = static_cast<const ZiSyncPacket*>(data->lpData);
    if (packet->itemCode != ZI_SYNC_ITEM_FUNCTION) return 1;
    const int number = packet->data.words[0];
    const int code = packet->data.words[1];
    std::wstring name;
    for (uint32_t at = ZI_SYNC_HEADER_BYTES + 8; at + 1 < packet->size; at += 2) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(packet) + at;
        const wchar_t c = static_cast<wchar_t>(b[0] | (b[1] << 8));
        if (!c) break;
        name += c;
    }
    // The driver is not held (and may free the data) while the catalog takes the name.
    ReplyMessage(1);
    owner_->AddDriverFunction(name, number, code);
    if (number == functionCount_)
        for (int b = 1; b <= kButtons; ++b) PostSyncGet(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, b);
    return 1;
}

}  // namespace vlnsw
