/*
 * Ties the add-in to the driver through two hidden windows, one for messages addressed to the link
 * and one for the driver's start broadcast, which makes the link connect again. Connect registers
 * the link window with the driver; after that, incoming messages are decoded once and sent on to
 * the settings exchange, the motion fetch, the button dispatch or the command handler. Motion
 * messages serve as a signal, and the values are fetched over RPC. Results reach the add-in
 * through the owner pointer, and a callback set there takes the place of the built-in handling.
 * Both windows share one set of registered message ids.
 */
#include "vlnobj.h"
#include <string.h>
#include "comkit/guard.h"
#include "comkit/object.h"
#include "startup.h"
#include "vwmclientmotion.h"
#include "vwmprotocol.h"

namespace vlnsw {

namespace {

// Registered while the module initialises, before the host calls any export.
const VlnMessages& g_messages = VwmClientIds();

const wchar_t kLinkClass[] = L"KvoSwLinkWindow";
const wchar_t kBroadcastClass[] = L"KvoSwBroadcastWindow";

// A window class with default attributes of this module (registered once; a class left
// by an earlier load of the module is used as it is).
void RegisterDefaultClass(const wchar_t* name) {
    // The result of the registration is not needed: if the class exists already, CreateWindowExW
    // finds it by name. DefWindowProcW is enough because the windows are subclassed after
    // creation.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = comkit::ThisModule();
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

HWND MakeWindow(const wchar_t* cls, const wchar_t* title, DWORD style) {
    RegisterDefaultClass(cls);
    // Without WS_VISIBLE the window stays hidden. The style decides its kind: WS_CHILD makes the
    // link window a child of the desktop, while 0 gives the listener a top-level window, which
    // broadcast messages need in order to arrive.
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
    // The window goes before its class, since a class with a window still open cannot be
    // unregistered.
    if (m_hWnd) DestroyWindow();
    UnregisterClassW(kBroadcastClass, comkit::ThisModule());
}

BOOL CBroadcast::OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    comkit::GuardOr(0, [&] {
        // Other commands are left alone here; the link window handles those in its own
        // OnRegisteredMessage.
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
    // Comes after the window is made, because the settings exchange is given its handle. If that
    // failed the handle is null, and Connect reports it as 1.
    settings_.Start(m_hWnd);
}

CVlnObj::~CVlnObj() {
    // Must be set before DestroyWindow below; otherwise the WM_DESTROY handler would take this for
    // the loss of the parent and move the window to the desktop.
    closing_ = true;
    // The listener goes first: it holds a pointer to this object and could otherwise start a new
    // Connect during the teardown.
    delete broadcast_;
    broadcast_ = nullptr;
    const HWND driver = settings_.Driver();
    // Connect posts the link's own window with this command; here the driver gets its own handle
    // back in that place.
    VwmClientPostCommand(driver, VWM_CMD_APP_WINDOW, reinterpret_cast<LPARAM>(driver));
    rpc_.Unbind();
    settings_.Close(10000);
    if (m_hWnd) DestroyWindow();
    UnregisterClassW(kLinkClass, comkit::ThisModule());
}

int CVlnObj::Connect(const wchar_t* title) {
    if (!m_hWnd) return 1;
    // The title stays on the window, and OnCommandEvent reads it from there when the driver starts
    // again.
    if (title) SetWindowTextW(m_hWnd, title);
    const HWND driver = VwmClientFindDriver();
    // Stored even when null, so that a driver that has gone is not addressed by its old handle.
    settings_.SetDriver(driver);
    if (!driver) return 2;
    if (rpc_.Bind() != 0) return 3;
    const LPARAM own = reinterpret_cast<LPARAM>(m_hWnd);
    if (!VwmClientPostCommand(driver, VWM_CMD_APP_WINDOW, own)) return 4;
    if (!VwmClientPostCommand(driver, VWM_CMD_GET_DEVICE_TYPE, own)) return 5;
    return 0;
}

bool CVlnObj::Beep(int duration) { return VwmClientPostCommand(settings_.Driver(), VWM_CMD_BEEP, duration); }

// ---------------------------------------------------------------------------------
// Settings to the driver (only with the application's hash)

void CVlnObj::SetScale(float scale) {
    if (!settings_.Hash()) return;
    DWORD bits = 0;
    // The value travels as the float's bit pattern, not as a rounded integer: 1.0 is sent as
    // 0x3F800000.
    memcpy(&bits, &scale, sizeof bits);
    settings_.PostSet(ZI_SYNC_ITEM_SCALE_OVERALL, static_cast<LPARAM>(bits));
    settings_.PostGet(ZI_SYNC_ITEM_SCALE_OVERALL, 0);
}

void CVlnObj::SetFilter(int filter, bool on) {
    if (!settings_.Hash()) return;
    settings_.PostSet(ZI_SYNC_ITEM_FILTER, static_cast<LPARAM>(VwmPack16(on ? 1 : 0, filter)));
    // Asks for the same filter again after setting it, so the driver's answer, not the request,
    // tells the resulting state.
    settings_.PostGet(ZI_SYNC_ITEM_FILTER, filter);
}

// ---------------------------------------------------------------------------------
// Messages

BOOL CVlnObj::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_DESTROY:
        // The object itself is closing, so the message is left to the default handling.
        if (closing_) return FALSE;
        // The view window that is its parent goes: the link stays, on the desktop.
        SetParent(m_hWnd, GetDesktopWindow());
        *result = 0;
        return TRUE;
    case WM_COPYDATA:
        // Only a function name from the driver window, whole and terminated, is read; any
        // other packet is answered as taken.
        *result = comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
            if (!owner_ || !lParam) return 0;
            settings_.OnCopyData(wParam, lParam);
            return 1;
        });
        return TRUE;
    case WM_ACTIVATEAPP:
        // A non-zero wParam means that the application becomes active; the driver is then told
        // again which window to serve.
        if (wParam) VwmClientPostCommand(settings_.Driver(), VWM_CMD_APP_WINDOW, reinterpret_cast<LPARAM>(m_hWnd));
        *result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CVlnObj::OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        VwmClientEvent e;
        const int kind = VwmClientDecode(g_messages, message, wParam, lParam, &e);
        // Settings traffic is taken out first, and what remains is motion, buttons and commands.
        // The exchange is told whether there is an owner, as the listener methods use that pointer
        // without a check.
        if (VwmClientIsSync(kind)) return settings_.OnSyncEvent(e, owner_ != nullptr);
        switch (kind) {
        case VWM_EVENT_MOTION:
            return OnMotionEvent(wParam, lParam);
        case VWM_EVENT_PRESS:
        case VWM_EVENT_RELEASE:
            return OnButtonEvent(e.button, e.kind == VWM_EVENT_PRESS);
        case VWM_EVENT_COMMAND:
            if (e.command == VWM_CMD_REREGISTER) return 0;   // the broadcast listener's
            // The message result is the reverse of the handler's: a handled command (1) answers 0,
            // an unknown one (0) answers 1.
            return !OnCommandEvent(wParam, lParam);
        default:
            return 0;
        }
    });
    return TRUE;
}

int CVlnObj::OnCommandEvent(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case VWM_CMD_REREGISTER: {
        // The window's own title is handed back to Connect, which sets it again unchanged. The
        // buffer holds 255 characters, and a longer title would be cut.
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

// Only the newest queued motion message counts; its values come from the driver. With a
// motion callback the sample goes there alone; the motion handler also gets a rest that
// came while it ran.
LRESULT CVlnObj::OnMotionEvent(WPARAM wParam, LPARAM lParam) {
    // The first function fetches the six values, the second delivers them. The second returns true
    // just when the motion handler ran; with no owner or with a motion callback it returns false.
    return VwmClientMotionSample(
        m_hWnd, g_messages.motion, wParam, lParam, [&](int16_t* v) { return rpc_.GetMotion(v); },
        [&](const int16_t* v) {
            if (!owner_) return false;
            MotionSample sample;
            // Copies twelve bytes, so the source must hold six 16-bit values in the order of
            // MotionSample.
            memcpy(sample.v, v, sizeof sample.v);
            if (owner_->HasMotionCallback()) {
                owner_->CallMotionCallback(sample);
                return false;
            }
            owner_->HandleMotion(this, &sample);
            return true;
        });
}

LRESULT CVlnObj::OnButtonEvent(int button, bool pressed) {
    if (!owner_) return 0;
    // With a callback set, the press or release goes there alone and the button dispatch is not
    // run.
    if (owner_->HasButtonCallback()) {
        owner_->CallButtonCallback(button, pressed ? 1 : 0);
        return 0;
    }
    // Reversed like the command result: 0 when the owner handled the button, 1 when it did not.
    return !(pressed ? owner_->OnButtonPress(button) : owner_->OnButtonRelease(button));
}

}  // namespace vlnsw
