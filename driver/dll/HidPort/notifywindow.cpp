/*
 * Turns power and device-change messages of one top-level window into DeviceEvents calls. The
 * window, its registration and the receiver are file-wide state, so a single window exists at a
 * time. CreateNotifyWindow builds class, window and registration in that order, and
 * DestroyNotifyWindow takes them down in reverse.
 */
#include "notifywindow.h"
#include <dbt.h>
#include <algorithm>
#include <cwctype>

namespace hidport {
namespace {

const wchar_t kClass[] = L"OBHID Message Window";
const wchar_t kTitle[] = L"DevNotify";
// The HID device interface class.
const GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

HWND g_window = nullptr;
HDEVNOTIFY g_registration = nullptr;
// Stays set when a later step of CreateNotifyWindow fails, so DestroyNotifyWindow has to run
// before another attempt.
bool g_classRegistered = false;
// Borrowed, not owned: the receiver must outlive the window, until DestroyNotifyWindow clears
// this.
DeviceEvents* g_events = nullptr;

// The interface name of a device-interface broadcast, upper-cased; false for any other.
bool InterfacePath(LPARAM lParam, std::wstring* path) {
    const DEV_BROADCAST_HDR* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return false;
    const DEV_BROADCAST_DEVICEINTERFACE_W* item = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
    // The name fills the rest of the broadcast; it is read no further than its size.
    size_t offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    if (header->dbch_size <= offset) return false;
    // The name starts at byte 28, so a broadcast of 128 bytes has room for (128 - 28) / 2 = 50
    // characters. The loop below stops at the terminator or at that limit.
    size_t chars = (header->dbch_size - offset) / sizeof(wchar_t);
    size_t n = 0;
    while (n < chars && item->dbcc_name[n]) ++n;
    path->assign(item->dbcc_name, n);
    // Upper case gives the receiver one spelling, as Windows may report the same path in differing
    // case.
    std::transform(path->begin(), path->end(), path->begin(), [](wchar_t c) { return (wchar_t)std::towupper(c); });
    return true;
}

LRESULT OnDeviceChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::wstring path;
    switch (wParam) {
    case DBT_QUERYCHANGECONFIG:
    case DBT_DEVICEQUERYREMOVE:
        // The receiver is told but has no veto: the TRUE returned below grants the request.
        g_events->QueryRemove();
        break;
    case DBT_CONFIGCHANGECANCELED:
    case DBT_DEVICEQUERYREMOVEFAILED:
        g_events->RemovalCancelled();
        break;
    case DBT_DEVICEARRIVAL:
        // Only an interface arrival that the receiver refuses takes the default path; broadcasts
        // of other kinds are answered TRUE without reaching it.
        if (InterfacePath(lParam, &path) && !g_events->Arrival(path))
            return DefWindowProcW(window, message, wParam, lParam);
        break;
    case DBT_DEVICEREMOVECOMPLETE:
        if (InterfacePath(lParam, &path)) g_events->RemoveComplete(path);
        break;
    default:
        break;
    }
    return TRUE;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_events && message == WM_POWERBROADCAST) {
        switch (wParam) {
        // Permission to suspend is granted without a call; Suspend follows only when the
        // suspension really happens.
        case PBT_APMQUERYSUSPEND:
            return TRUE;
        case PBT_APMSUSPEND:
            g_events->Suspend();
            return TRUE;
        case PBT_APMRESUMECRITICAL:
        case PBT_APMRESUMESUSPEND:
            g_events->Resume();
            return TRUE;
        default:
            break;
        }
    }
    if (g_events && message == WM_DEVICECHANGE) return OnDeviceChange(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool CreateNotifyWindow(DeviceEvents& events) {
    if (g_classRegistered) return false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hIconSm = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClass;
    if (!RegisterClassExW(&wc)) return false;
    g_classRegistered = true;
    // Set before the window is created, because CreateWindowExW already sends messages to
    // WindowProc.
    g_events = &events;
    g_window = CreateWindowExW(0, kClass, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!g_window) return false;
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    g_registration = RegisterDeviceNotificationW(g_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return g_registration != nullptr;
}

bool DestroyNotifyWindow() {
    // The registration names the window as its recipient, so it ends while the window still
    // exists.
    if (g_registration) {
        UnregisterDeviceNotification(g_registration);
        g_registration = nullptr;
    }
    bool destroyed = false;
    if (g_window) {
        // DestroyWindow works only on the thread that created the window. On failure the handle is
        // kept and the result is false.
        destroyed = DestroyWindow(g_window) != FALSE;
        if (destroyed) g_window = nullptr;
    }
    if (g_classRegistered) {
        // A class can be unregistered only once no window of it remains, hence after the window.
        UnregisterClassW(kClass, GetModuleHandleW(nullptr));
        g_classRegistered = false;
    }
    g_events = nullptr;
    return destroyed;
}

// Null before creation and after a successful destruction.
HWND NotifyWindow() { return g_window; }

}  // namespace hidport
