#include "link.h"
#include <wchar.h>
#include "appstate.h"
#include "hvtdata.h"
#include "vwmclientdecode.h"
#include "vwmprotocol.h"

namespace acadkvo {

namespace {

LinkRecord g_link;

struct DeviceRow {
    int type;
    DeviceModel model;
};

const DeviceRow kDevices[] = {
    {OV_DEVICE_ORB4000, {L"Orbalon ORB4", 12}},
    {OV_DEVICE_TACTIMO_CLASSIC, {L"Tactimo Classic", 9}},
    {OV_DEVICE_TACTIMO_PLUS, {L"Tactimo Plus", 11}},
    {OV_DEVICE_TACTIMO_XT, {L"Orbalon XT", 11}},
    {OV_DEVICE_DRAFTEL, {L"Draftel", 4}},
    {OV_DEVICE_SERIAL_DRAFTEL, {L"Draftel serial", 4}},
    {OV_DEVICE_ORB5, {L"Orbalon ORB5", 12}},
    {OV_DEVICE_ROAMETT, {L"Roamett", 8}},
    {OV_DEVICE_ORB5A, {L"Orbalon ORB5A", 12}},
    {OV_DEVICE_KESTROW, {L"Kestrow", 4}},
    {OV_DEVICE_HELMORA, {L"Helmora", 21}},
};

// The record's ids as the client core reads them.
VwmClientMessages Ids(const LinkRecord& r) {
    return {r.motion, r.press, r.release, r.command, r.syncCommand, r.syncGet, r.syncSet};
}

// The name of a device-type answer, when it differs from the one known: keeps it and
// prints the "attached" line.
bool TakeName(const DeviceModel& model) {
    AppState& app = App();
    if (wcscmp(model.name, app.deviceName) == 0) return false;
    wcsncpy(app.deviceName, model.name, 63);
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
    r.driverWindow = VwmClientFindDriver();
    if (!r.driverWindow) return nullptr;
    r.clientWindow = client;
    VwmClientMessages ids;
    VwmClientRegister(&ids);
    r.motion = ids.motion, r.press = ids.press, r.release = ids.release, r.command = ids.command;
    r.syncCommand = ids.syncCommand, r.syncGet = ids.syncGet, r.syncSet = ids.syncSet;
    if (!r.motion || !r.press || !r.release || !r.command) return nullptr;
    return LinkSetClientWindow(&r, client) ? &r : nullptr;
}

int LinkClose(LinkRecord* record) {
    if (!record) return 0;
    LinkSetClientWindow(record, record->driverWindow);
    *record = LinkRecord();
    return 1;
}

int LinkSetClientWindow(LinkRecord* record, HWND window) {
    if (!record) return 0;
    record->clientWindow = window;
    return LinkPostCommand(record, VWM_CMD_APP_WINDOW, (LPARAM)window);
}

int LinkPostCommand(LinkRecord* record, WPARAM wParam, LPARAM lParam) {
    if (!record) return 0;
    HWND driver = VwmClientFindDriver();
    if (!driver) return 0;
    VwmClientPost(driver, record->command, wParam, lParam);
    return 1;
}

int LinkDecode(const LinkRecord* record, const MSG& message, VelarionEvent* event) {
    if (!record) return 0;
    VwmClientEvent e;
    switch (VwmClientDecode(Ids(*record), message.message, message.wParam, message.lParam, &e)) {
    case VWM_EVENT_MOTION:
        event->window = message.hwnd;
        for (int i = 0; i < 6; ++i) event->axes[i] = e.axes[i];
        event->period = 60;
        return event->kind = kVelarionMotion;
    case VWM_EVENT_PRESS:
    case VWM_EVENT_RELEASE:
        event->window = message.hwnd;
        event->button = message.wParam;
        return event->kind = e.kind == VWM_EVENT_PRESS ? kVelarionButtonPress : kVelarionButtonRelease;
    case VWM_EVENT_COMMAND:
        return kVelarionCommand;
    default:
        return kVelarionNone;
    }
}

LinkRecord* OpenDriverLink(HWND client) {
    HWND driver = VwmClientFindDriver();
    if (!driver) return nullptr;
    const UINT command = VwmClientIds().command;
    SendMessageW(driver, command, VWM_CMD_GET_DEVICE_TYPE, (LPARAM)client);
    Sleep(100);
    MSG m;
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
    app.deviceButtonCount = model.buttons;
    TakeName(model);
}

int PostButtonToSelf(AppState& state, int button) {
    const LinkRecord* r = state.linkRecord;
    if (!r || !r->press || !r->release || !state.eventWindow) return 0;
    const LPARAM bit = button >= 1 && button <= 32 ? (LPARAM)(1u << (button - 1)) : 0;
    if (!PostMessageW(state.eventWindow, r->press, (WPARAM)button, bit)) return 0;
    return PostMessageW(state.eventWindow, r->release, (WPARAM)button, 0) ? 1 : 0;
}

}  // namespace acadkvo
