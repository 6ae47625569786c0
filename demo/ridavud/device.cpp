/*
 * Keeps one connection to the device's client library and turns its window messages into changes
 * of the model. OpenDevice has to succeed first; until then HandleDeviceMessage declines each
 * message and CloseDevice does nothing. An open connection passes messages to ZiGetEvent, and the
 * events it recognizes go on to ApplyDeviceEvent.
 */
#include "device.h"
#include "scene.h"
#include "ziapp.h"

namespace ridavud {

namespace {
int g_connected;
ZiHandle g_handle;
ZiOpenData g_open;
}  // namespace

bool DeviceOpen() { return g_connected == 1; }

bool OpenDevice(HWND window) {
    g_connected = 1;
    if (ZiInitialize() != 0) {
        g_connected = 0;
        return false;
    }
    ZiOpenWinInit(&g_open, window);
    g_handle = ZiOpen("Ridavud", -1, nullptr, 1, &g_open);
    if (!g_handle) {
        g_connected = 0;
        return false;
    }
    ZiSetUiMode(g_handle, ZI_UI_NO_CONTROLS);
    return true;
}

void CloseDevice() {
    if (g_connected != 1) return;
    // The handle is closed before the library is terminated, and clearing both globals makes a
    // second call return early.
    if (g_handle) ZiClose(g_handle);
    ZiTerminate();
    g_connected = 0;
    g_handle = nullptr;
}

void BeepDevice() {
    if (g_handle) ZiBeep(g_handle, "CcC");
}

void ApplyDeviceEvent(uint32_t type, int32_t released, const int32_t* axes) {
    switch (type) {
    case ZI_EVENT_BUTTON:
        if (released == 9 || released == 31) {
            ResetModel();
            BeepDevice();
        }
        break;
    case ZI_EVENT_MOTION:
        StoreAxes(axes[0], axes[1], axes[2], axes[3], axes[4], axes[5]);
        break;
    case ZI_EVENT_ZERO:
        StoreAxes(0, 0, 0, 0, 0, 0);
        break;
    default:
        break;
    }
}

bool HandleDeviceMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_connected != 1) return false;
    ZiEventData data;
    ZiHvtEvent event;
    ZiGetEventWinInit(&data, message, wParam, lParam);
    int32_t result = ZiGetEvent(g_handle, 0, &data, &event);
    if (result == HVT_EVENT) {
        // Stays -1 for events other than buttons and for matches neither number that resets the
        // model.
        int32_t released = -1;
        if (event.type == ZI_EVENT_BUTTON) {
            released = ZiButtonReleased(&event);
            ZiButtonPressed(&event);   // a press has no effect
        }
        const ZiMotionData& m = event.u.motion;
        // Filled for each event type, but ApplyDeviceEvent reads the axes just for motion.
        const int32_t axes[6] = {m.tx, m.ty, m.tz, m.rx, m.ry, m.rz};
        ApplyDeviceEvent(event.type, released, axes);
        return true;
    }
    if (result == HVT_EVENT_SKIP || result == HVT_NOT_AN_EVENT) return false;
    return true;   // an error of the client library: the message is swallowed
}

}  // namespace ridavud
