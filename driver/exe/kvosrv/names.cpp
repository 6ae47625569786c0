// Display names of event types (server texts) and device types (locale texts).
#include "srv.h"

// One static buffer per kind of name: the next call for the same kind overwrites the text, so a
// caller that keeps it must copy it.
static wchar_t g_eventName[80];
static wchar_t g_deviceName[80];

// Types 1 to 7 use server texts 86 to 92. Another type, or a text that fails to load, gives an
// empty string, not null.
const wchar_t* OvEventTypeName(uint32_t type) {
    g_eventName[0] = 0;
    if (type >= 1 && type <= 7 && !OvServerText(85 + type, g_eventName, 80)) g_eventName[0] = 0;
    return g_eventName;
}

// Types 1 to 6 give 11 to 16 and types 7 to 13 give 18 to 24, stepping over 17, which belongs to
// -1. Unlisted types such as 22 give 0.
static UINT DeviceTextId(int32_t type) {
    if (type == -1) return 17;
    if (type >= 1 && type <= 6) return 10 + (UINT)type;
    if (type >= 7 && type <= 13) return 11 + (UINT)type;
    switch (type) {
    case 14: return 51;
    case 15: return 68;
    case 16: return 69;
    case 17: return 70;
    case 18: return 71;
    case 19: return 81;
    case 20: return 85;
    case 21: return 88;
    case 23: case 24: return 89;
    case 25: return 92;
    case 26: return 93;
    case 27: return 95;
    case 28: return 442;
    case 29: return 443;
    default: return 0;
    }
}

const wchar_t* OvDeviceTypeName(int32_t type) {
    wchar_t unknown[80];
    if (!OvLocaleText(10, unknown, 80)) wcscpy(unknown, L"Unknown (no string resource)");
    UINT id = DeviceTextId(type);
    if (id == 0 || !OvLocaleText(id, g_deviceName, 80)) wcscpy(g_deviceName, unknown);
    return g_deviceName;
}
