/*
 * Joins a hidden window, an RPC binding and the settings exchange into one link to the driver.
 * Connect binds, finds the driver's window and posts it the handle of this one, to which the
 * driver's messages then come. WindowProc finds the object behind the window, and OnMessage sorts
 * the messages: copied data and sync events go to settings_, motion, buttons and the device type
 * to the owner. A re-register command runs Connect again, so Connect has to work on a link that is
 * already set up.
 */
#include "vlnobj.h"
#include <string.h>
#include "comkit/guard.h"
#include "comkit/object.h"
#include "vwmclientmotion.h"
#include "vwmprotocol.h"

namespace {

const wchar_t kWindowClass[] = L"VlnseDriverLink";
const wchar_t kWindowName[] = L"Marovin Interface";
const DWORD kListenerStopMs = 10000;

// Registered while the module initialises.
const VwmClientMessages& g_messages = VwmClientIds();

}  // namespace

CVlnObj::CVlnObj(CVlnOwner* owner, VlnRpc& rpc) : owner_(owner), rpc_(rpc) {
    HINSTANCE module = comkit::ThisModule();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = module;
    wc.lpszClassName = kWindowClass;
    // For a second link in the same module this fails because the class exists, and
    // CreateWindowExW uses the class already registered.
    RegisterClassW(&wc);
    // A hidden top-level window: a restarted driver's broadcast reaches top-level
    // windows only, never a child window (not even one of the desktop).
    window_ = CreateWindowExW(0, kWindowClass, kWindowName, WS_POPUP, 10, 10, 10, 10, nullptr, nullptr, module, this);
    settings_.Start(window_);
}

CVlnObj::~CVlnObj() {
    // The listener is stopped first, while the window it was started with still exists.
    settings_.Close(kListenerStopMs);
    if (window_) {
        // DestroyWindow sends further messages; with the pointer cleared they go to DefWindowProcW
        // instead of an object being torn down.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    rpc_.Unbind(&binding_);
}

// ---------------------------------------------------------------------------------
// Connection and requests from the add-in

int CVlnObj::Connect() {
    if (!window_) return 1;
    // Cleared before the steps that can fail, so results -2 and -3 leave no earlier driver window
    // in use. Results -4 and -5 keep the one just found.
    settings_.SetDriver(nullptr);
    rpc_.Unbind(&binding_);
    if (rpc_.Bind(&binding_) != 0) return -2;
    HWND driver = VwmClientFindDriver();
    if (!driver) return -3;
    settings_.SetDriver(driver);
    const LPARAM own = reinterpret_cast<LPARAM>(window_);
    if (!VwmClientPostCommand(driver, VWM_CMD_APP_WINDOW, own)) return -4;
    if (!VwmClientPostCommand(driver, VWM_CMD_GET_DEVICE_TYPE, own)) return -5;
    if (owner_ && owner_->BeepEnabled()) {
        Beep(70);
        // Keeps the two beeps apart, and holds the calling thread for 200 ms, also when a driver's
        // command led to Connect.
        Sleep(200);
        Beep(70);
    }
    return 0;
}

int CVlnObj::Beep(int duration) {
    if (!owner_ || !owner_->BeepEnabled()) return 1;
    return VwmClientPostCommand(settings_.Driver(), VWM_CMD_BEEP, duration) ? 1 : 0;
}

void CVlnObj::SetScaleOverall(DWORD floatBits) {
    // The bits of the float travel unchanged, not its value as a number: 1.0f goes as 0x3F800000.
    // In a 64-bit build the sign bit is extended, so -1.0f becomes 0xFFFFFFFFBF800000, with the
    // low 32 bits intact.
    const LPARAM bits = static_cast<LPARAM>(static_cast<int32_t>(floatBits));
    if (settings_.Hash()) settings_.PostSet(ZI_SYNC_ITEM_SCALE_OVERALL, bits);
    settings_.PostGet(ZI_SYNC_ITEM_SCALE_OVERALL, 0);
}

// ---------------------------------------------------------------------------------
// The window

LRESULT CALLBACK CVlnObj::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        // CreateWindowExW hands over the object here, still inside the constructor, so messages
        // sent during creation reach OnMessage while window_ is null.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        CVlnObj* self = reinterpret_cast<CVlnObj*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            bool handled = false;
            LRESULT result = self->OnMessage(message, wParam, lParam, &handled);
            if (handled) return result;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    });
}

// A result of 0 does not mean unhandled: only *handled decides whether DefWindowProcW sees the
// message, and just the default branch clears it.
LRESULT CVlnObj::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    if (message == WM_COPYDATA) {
        // A function entry of the driver's list; anything else is answered as taken and
        // ignored.
        if (!owner_ || !lParam) return 0;
        settings_.OnCopyData(wParam, lParam);
        return 1;
    }
    VwmClientEvent e;
    const int kind = VwmClientDecode(g_messages, message, wParam, lParam, &e);
    // The Listener methods use owner_ without a null test, so the settings exchange is told
    // whether there is an owner.
    if (VwmClientIsSync(kind)) return settings_.OnSyncEvent(e, owner_ != nullptr);
    switch (kind) {
    case VWM_EVENT_MOTION:
        return OnMotionEvent(wParam, lParam);
    case VWM_EVENT_PRESS:
        if (owner_) owner_->OnButtonPress(e.button);
        return 0;
    case VWM_EVENT_RELEASE:
        if (owner_) owner_->OnButtonRelease(e.button);
        return 0;
    case VWM_EVENT_COMMAND:
        return OnCommandEvent(wParam, lParam);
    default:
        *handled = false;
        return 0;
    }
}

LRESULT CVlnObj::OnMotionEvent(WPARAM wParam, LPARAM lParam) {
    // Takes two callbacks: one fetches the axis values over the RPC binding, the other copies them
    // into a MotionSample for the owner. The array passed must hold at least as many values as
    // sample.axes.
    return VwmClientMotionSample(window_, g_messages.motion, wParam, lParam,
                                 [&](int16_t* v) { return rpc_.GetMotion(binding_, v); },
                                 [&](const int16_t* v) {
                                     MotionSample sample;
                                     memcpy(sample.axes, v, sizeof sample.axes);
                                     if (owner_) owner_->HandleMotion(sample);
                                     return true;
                                 });
}

LRESULT CVlnObj::OnCommandEvent(WPARAM wParam, LPARAM lParam) {
    switch (static_cast<uint32_t>(wParam)) {
    case VWM_CMD_REREGISTER:
        // Every failure code of Connect is answered as 1, success as 0.
        return Connect() != 0;
    case VWM_CMD_DEVICE_TYPE: {
        const uint32_t value = static_cast<uint32_t>(lParam);
        // Two 16-bit halves, low one first: 0x00020005 reports 5 and 2.
        if (owner_) owner_->OnDeviceType(static_cast<int>(value & 0xFFFFu), static_cast<int>(value >> 16));
        return 0;
    }
    default:
        return 0;
    }
}
