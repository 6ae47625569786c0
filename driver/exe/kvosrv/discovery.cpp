// Device discovery before the device scan: the registered "Device 1" first; when it does
// not answer, the USB port, then (behind the search warning or the user's stored choice)
// every serial port that can be opened. The device found becomes the registered device,
// or is kept in memory for the device scan when it cannot be stored.
#include "srv.h"
#include "hvtini.h"
#include "hvtsrvres.h"
#include <string>

static OvDevRecord g_probe[OV_MAX_PROBE_LIBS];
static OvDeviceInfo g_ctlDevice;
static wchar_t g_regDevType[128];
static int32_t g_nDevType;

// The device kept in memory when it could not be stored as the registered device.
static wchar_t g_searchedPort[128];
static wchar_t g_searchedName[128];
static int32_t g_searchedType = -1;

static const wchar_t kEmptyCmdLine[] = L"";

static void ProbeInit(OvDevRecord* entry) {
    OvDriverVersion version;
    OvBuildVersion(&version);
    const wchar_t* cmdLine = kEmptyCmdLine;
    (void)entry->OvDevInit(&g_ctlFnTable, &version, &cmdLine);
}

static HvtErrorCode ProbeInitChecked(OvDevRecord* entry) {
    OvDriverVersion version;
    OvBuildVersion(&version);
    const wchar_t* cmdLine = kEmptyCmdLine;
    return entry->OvDevInit(&g_ctlFnTable, &version, &cmdLine);
}

// The working record starts clean for every open: the port is the server's, the rest
// is the layer's.
static void PreparePort(OvDeviceInfo* device, const wchar_t* port) {
    memset(device, 0, sizeof *device);
    wcsncpy(device->port, port, 127);
    device->port[127] = 0;
}

// The model is no longer supported: the server ends with -16.
static int UnsupportedDevice(int32_t type) {
    OvLocaleBox(94, OvDeviceTypeName(type));
    return -16;
}

int OvProbeLibBind(const wchar_t* path, OvDevRecord* entry) {
    memset(entry, 0, sizeof *entry);
    entry->module = LoadLibraryW(path);
    if (!entry->module) return -1;
    entry->OvDevGetInfo = (OvDevGetInfoFn)GetProcAddress(entry->module, "OvDevGetInfo");
    entry->OvDevOpen = (OvDevOpenFn)GetProcAddress(entry->module, "OvDevOpen");
    entry->OvDevInit = (OvDevInitFn)GetProcAddress(entry->module, "OvDevInit");
    entry->OvDevClose = (OvDevCloseFn)GetProcAddress(entry->module, "OvDevClose");
    entry->OvDevTerm = (OvDevTermFn)GetProcAddress(entry->module, "OvDevTerm");
    if (!entry->OvDevGetInfo || !entry->OvDevOpen || !entry->OvDevInit || !entry->OvDevClose || !entry->OvDevTerm) {
        FreeLibrary(entry->module);
        memset(entry, 0, sizeof *entry);
        return -1;
    }
    entry->OvDevGetInfo(&entry->info);
    entry->info.description[79] = 0;
    return 0;
}

int OvProbeLibsLoad() {
    int n = 0;
    memset(g_probe, 0, sizeof g_probe);
    std::wstring folder = OvLayerFolder(L"OvDev");
    OvFileListNode* list = OvFileListOpen((folder + L"\\*.dll").c_str());
    for (OvFileListNode* cursor = list; cursor && n < OV_MAX_PROBE_LIBS; OvFileListNext(&cursor)) {
        if (cursor->findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = folder + L"\\" + cursor->findData.cFileName;
        if (OvProbeLibBind(path.c_str(), &g_probe[n]) == 0) ++n;
    }
    OvFileListFree(list);
    return n;
}

void OvProbeLibsFree(int n) {
    for (int i = 0; i < n && i < OV_MAX_PROBE_LIBS; ++i) {
        if (!g_probe[i].module) continue;
        g_probe[i].OvDevTerm();
        FreeLibrary(g_probe[i].module);
        memset(&g_probe[i], 0, sizeof g_probe[i]);
    }
}

int OvProbePort(const wchar_t* port, int n, OvDeviceInfo* device, int* verdict) {
    for (int i = 0; i < n && i < OV_MAX_PROBE_LIBS; ++i) {
        if (!g_probe[i].module) continue;
        ProbeInit(&g_probe[i]);
        PreparePort(device, port);
        HvtErrorCode r = g_probe[i].OvDevOpen(device);
        if (r == HVT_OK) {
            g_probe[i].OvDevClose();
            return i;
        }
        if (r == HVT_DEVICE_UNSUPPORTED && !g_opt.quiet) {
            *verdict = UnsupportedDevice(device->type);
            return -1;
        }
    }
    return -1;
}

bool OvStoreRegisteredDevice(int32_t type, const wchar_t* name, const wchar_t* port) {
    HKEY key;
    if (OvInitOpenHvtKey(HKEY_LOCAL_MACHINE, &key, 0) == 0) {
        RegDeleteKeyW(key, L"Device 1");
        OvInitSetValue(key, L"NumDevices", L"0");
        RegCloseKey(key);
    }
    // The first free number is 1 now; any other answer leaves "Device 1" describing
    // something else, or nothing.
    int32_t r = OvInitAddDevice(port, name, type);
    if (r == 1) return true;
    OvLogId(104);
    return false;
}

void OvStoreConfigRetVal(int result) {
    HKEY key;
    if (OvInitOpenHvtKey(HKEY_LOCAL_MACHINE, &key, 0) != 0 && OvInitCreateHvtKey(HKEY_LOCAL_MACHINE, &key) != 0)
        return;
    wchar_t text[16];
    OvFormat(text, 16, L"%d", result);
    OvInitSetValue(key, L"ConfigRetVal", text);
    RegCloseKey(key);
}

void OvGetSearchedDevice(wchar_t* port, wchar_t* name, int32_t* type) {
    wcsncpy(port, g_searchedPort, 127);
    port[127] = 0;
    wcsncpy(name, g_searchedName, 80);
    name[80] = 0;
    *type = g_searchedType;
}

INT_PTR CALLBACK OvSearchWarnDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SendDlgItemMessageW(dialog, IDC_SEARCH_WARN_SHOW, BM_SETCHECK, 1, 0);
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDCANCEL:
    case IDRETRY:
        EndDialog(dialog, (INT_PTR)wParam);
        return TRUE;
    case IDC_SEARCH_WARN_SHOW: OvInitSetSearchWarnOpt(0); return FALSE;
    case IDC_SEARCH_WARN_ABORT: OvInitSetSearchWarnOpt(1); return FALSE;
    case IDC_SEARCH_WARN_SEARCH: OvInitSetSearchWarnOpt(2); return FALSE;
    default: return FALSE;
    }
}

// The warning before the serial ports are searched; -15 when the user or the stored
// choice ends the server, else 0.
static int SearchWarning() {
    int32_t warnOpt = 0;
    OvInitGetSearchWarnOpt(&warnOpt);
    if (g_opt.searchWarnDlg) {
        warnOpt = 0;
        OvInitSetSearchWarnOpt(0);
    }
    if (warnOpt == 0) {
        // A locale library without the dialog cannot ask; the search goes on as after Retry.
        INT_PTR r = DialogBoxParamW(g_resourceLib, MAKEINTRESOURCEW(IDD_SEARCH_WARNING), nullptr, OvSearchWarnDlgProc, 0);
        if (r == IDCANCEL) return -15;
    } else if (warnOpt == 1) {
        OvLogId(193);
        return -15;
    }
    return 0;
}

// A verdict ends the search at once: the probed libraries stay loaded until the process ends.
int OvDiscoverDevice(int* verdict) {
    *verdict = 0;
    int n = OvProbeLibsLoad();
    if (n == 0) return -2;

    // The registered device, by the libraries that serve its type.
    bool registered = false;
    wchar_t regPort[128] = {};
    if (OvInitGetNumDevices() > 0 && OvInitGetDevInfoW(1, regPort, g_regDevType, 128, &g_nDevType) == 0) {
        registered = true;
        g_regDevType[127] = 0;
        uint32_t bit = g_nDevType >= 0 && g_nDevType < 32 ? 1u << g_nDevType : 0;
        for (int i = 0; i < n; ++i) {
            if (!(g_probe[i].info.typeMask & bit)) continue;
            if (ProbeInitChecked(&g_probe[i]) != HVT_OK) continue;
            PreparePort(&g_ctlDevice, regPort);
            HvtErrorCode r = g_probe[i].OvDevOpen(&g_ctlDevice);
            if (r == HVT_OK) {
                g_probe[i].OvDevClose();
                if (g_ctlDevice.type == g_nDevType) {
                    OvProbeLibsFree(n);
                    return 1;
                }
            } else if (r == HVT_DEVICE_UNSUPPORTED && !g_opt.quiet) {
                *verdict = UnsupportedDevice(g_nDevType);
                return -1;
            }
        }
    }

    uint32_t admin = OvIsUserAdmin();
    int found = OvProbePort(L"USB", n, &g_ctlDevice, verdict);
    if (*verdict) return -1;
    if (found < 0) {
        if (!g_opt.quiet && registered && (*verdict = SearchWarning()) != 0) return -1;
        int count = OvListPorts();
        for (int i = 0; i < count && found < 0; ++i) {
            found = OvProbePort(g_portList[i], n, &g_ctlDevice, verdict);
            if (*verdict) return -1;
        }
    }

    int result = -1;
    if (found >= 0) {
        g_ctlDevice.name[127] = 0;
        g_ctlDevice.port[127] = 0;
        // An administrator whose store fails keeps the device like any other user, so
        // the device scan still opens what was just found.
        if (admin && OvStoreRegisteredDevice(g_ctlDevice.type, g_ctlDevice.name, g_ctlDevice.port)) {
            result = 1;
        } else {
            wcscpy(g_searchedPort, g_ctlDevice.port);
            wcscpy(g_searchedName, g_ctlDevice.name);
            g_searchedType = g_ctlDevice.type;
            result = 0;
        }
    }
    OvProbeLibsFree(n);
    if (admin) OvStoreConfigRetVal(result);
    return result;
}
