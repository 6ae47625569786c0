// Device discovery. For now the device is the registered "Device 1" when there is one,
// else the USB device of any type; the full search over the ports comes with the USB
// and serial layers.
#include "srv.h"
#include "hvtini.h"

static wchar_t g_searchedPort[HVT_COMM_PORT_CHARS];
static wchar_t g_searchedName[81];
static int32_t g_searchedType = -1;

int OvDiscoverDevice() {
    wchar_t port[HVT_COMM_PORT_CHARS] = {}, name[81] = {};
    int32_t type = -1;
    if (OvInitGetDevInfoW(1, port, name, 80, &type) == 0 && port[0]) return 1;
    wcscpy(g_searchedPort, L"USB");
    wcscpy(g_searchedName, L"");
    g_searchedType = -1;
    return 0;
}

void OvGetSearchedDevice(wchar_t* port, wchar_t* name, int32_t* type) {
    wcsncpy(port, g_searchedPort, HVT_COMM_PORT_CHARS - 1);
    port[HVT_COMM_PORT_CHARS - 1] = 0;
    wcscpy(name, g_searchedName);
    *type = g_searchedType;
}
