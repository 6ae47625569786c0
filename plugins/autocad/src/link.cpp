/*
 * Finds the driver by its window class, registers the message ids shared with it, and turns
 * received messages into events through LinkDecode. OpenDriverLink first asks for the device type
 * and stores the answer in the application state, then ends in LinkOpen, which hands the driver
 * the client window. Every record LinkOpen returns is the same g_link, so attaching again refills
 * it in place.
 */
#include "link.h"
#include <wchar.h>
#include "appstate.h"
#include "vwmprotocol.h"

namespace acadkvo {

namespace {

LinkRecord g_link;

struct DeviceRow {
    int type;
    DeviceModel model;
};

const DeviceRow kDevices[] = {
    {13, {L"Orbalon ORB4", 12}},    {14, {L"Tactimo Classic", 9}}, {15, {L"Tactimo Plus", 11}},
    {16, {L"Orbalon XT", 11}},      {18, {L"Draftel", 4}},         {20, {L"Draftel serial", 4}},
    {21, {L"Orbalon ORB5", 12}},    {25, {L"Roamett", 8}},         {27, {L"Orbalon ORB5A", 12}},
    {28, {L"Kestrow", 4}},          {29, {L"Helmora", 21}},
};

// RegisterWindowMessageW gives 0 when it fails, and 0 is also WM_NULL: without the first test a
// null message would match an unregistered id.
bool Is(UINT message, UINT id) { return id != 0 && message == id; }

HWND FindDriverWindow() { return FindWindowW(VWM_WINDOW_CLASS, nullptr); }

// The name of a device-type answer, when it differs from the one known: keeps it and
// prints the "attached" line.
bool TakeName(const DeviceModel& model) {
    AppState& app = App();
    if (wcscmp(model.name, app.deviceName) == 0) return false;
    wcsncpy(app.deviceName, model.name, 63);
    // wcsncpy writes no terminator when the name fills all 63 characters.
    app.deviceName[63] = 0;
    acutPrintf(L"\n[%s] %s attached!\n", kMaker, app.deviceName);
    return true;
}

}  // namespace

DeviceModel LookUpDevice(int type) {
    for (const DeviceRow& row : kDevices)
        if (row.type == type) return row.model;
    return {L"Unknown", 8};
}

LinkRecord& TheLinkRecord() { return g_link; }

LinkRecord* LinkOpen(HWND client) {
    LinkRecord& r = g_link;
    r = LinkRecord();
    r.driverWindow = FindDriverWindow();
    if (!r.driverWindow) return nullptr;
    r.clientWindow = client;
    r.motion = RegisterWindowMessageW(VWM_MSG_MOTION);
    r.press = RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS);
    r.release = RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE);
    r.command = RegisterWindowMessageW(VWM_MSG_COMMAND);
    r.syncCommand = RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND);
    r.syncGet = RegisterWindowMessageW(VWM_MSG_SYNC_GET);
    r.syncSet = RegisterWindowMessageW(VWM_MSG_SYNC_SET);
    // The three sync ids may be 0; without any one of these four the link is refused.
    if (!r.motion || !r.press || !r.release || !r.command) return nullptr;
    return LinkSetClientWindow(&r, client) ? &r : nullptr;
}

int LinkClose(LinkRecord* record) {
    if (!record) return 0;
    // Posted before the record is cleared, since the post needs its command id; the driver is
    // handed its own window in place of the client's.
    LinkSetClientWindow(record, record->driverWindow);
    *record = LinkRecord();
    return 1;
}

int LinkSetClientWindow(LinkRecord* record, HWND window) {
    if (!record) return 0;
    record->clientWindow = window;
    HWND driver = FindDriverWindow();
    if (!driver) return 0;
    PostMessageW(driver, record->command, VWM_CMD_APP_WINDOW, (LPARAM)window);
    return 1;
}

int LinkPostCommand(LinkRecord* record, WPARAM wParam, LPARAM lParam) {
    if (!record) return 0;
    HWND driver = FindDriverWindow();
    if (!driver) return 0;
    PostMessageW(driver, record->command, wParam, lParam);
    return 1;
}

int LinkDecode(const LinkRecord* record, const MSG& message, VelarionEvent* event) {
    if (!record) return 0;
    const UINT m = message.message;
    if (Is(m, record->motion)) {
        event->window = message.hwnd;
        int32_t* a = event->axes;
        // Each parameter carries three axes in its low 32 bits, the translations in wParam and the
        // rotations in lParam.
        VwmUnpackTriple((uint32_t)message.wParam, &a[0], &a[1], &a[2]);
        VwmUnpackTriple((uint32_t)message.lParam, &a[3], &a[4], &a[5]);
        event->period = 60;
        return event->kind = kVelarionMotion;
    }
    if (Is(m, record->press) || Is(m, record->release)) {
        event->window = message.hwnd;
        event->button = message.wParam;
        return event->kind = Is(m, record->press) ? kVelarionButtonPress : kVelarionButtonRelease;
    }
    // Only the kind is returned here; the event is left unfilled.
    if (Is(m, record->command)) return kVelarionCommand;
    return kVelarionNone;
}

LinkRecord* OpenDriverLink(HWND client) {
    HWND driver = FindDriverWindow();
    if (!driver) return nullptr;
    const UINT command = RegisterWindowMessageW(VWM_MSG_COMMAND);
    SendMessageW(driver, command, VWM_CMD_GET_DEVICE_TYPE, (LPARAM)client);
    // The answer comes as a message posted to the client window, so the driver gets 100 ms to post
    // it before the queue is read.
    Sleep(100);
    MSG m;
    // With a command id of 0 the range would be 0 to 0, which means no filter, and the loop would
    // remove messages of every kind.
    while (command && PeekMessageW(&m, client, command, command, PM_REMOVE)) {
        if (m.wParam != VWM_CMD_DEVICE_TYPE) continue;
        AppState& app = App();
        const int type = LOWORD(m.lParam);
        app.attachDeviceType = type;
        const DeviceModel model = LookUpDevice(type);
        if (TakeName(model)) {
            app.deviceButtonCount = model.buttons;
            app.deviceType = type;
        }
    }
    return LinkOpen(client);
}

void TakeDeviceType(LPARAM answer) {
    AppState& app = App();
    app.deviceType = LOWORD(answer);
    const DeviceModel model = LookUpDevice(app.deviceType);
    // Set whether or not the name changes, unlike in OpenDriverLink.
    app.deviceButtonCount = model.buttons;
    TakeName(model);
}

int PostButtonToSelf(AppState& state, int button) {
    const LinkRecord* r = state.linkRecord;
    if (!r || !r->press || !r->release || !state.eventWindow) return 0;
    // Button 1 gives 1, button 3 gives 4 and button 32 gives 0x80000000; other numbers give 0,
    // because a shift outside 0 to 31 is undefined.
    const LPARAM bit = button >= 1 && button <= 32 ? (LPARAM)(1u << (button - 1)) : 0;
    if (!PostMessageW(state.eventWindow, r->press, (WPARAM)button, bit)) return 0;
    return PostMessageW(state.eventWindow, r->release, (WPARAM)button, 0) ? 1 : 0;
}

}  // namespace acadkvo
