// Binding the device layer from the OvDev folder, opening the device, and the device
// layer's termination.
#include "srv.h"
#include "hvtini.h"
#include <string>

// Holds the one bound device layer and the record of its open device, and takes both through their
// life. A layer is bound, initialised and opened in that order, and closed, terminated and
// unloaded in the reverse. OvDevLayerScan tries the libraries one after another until one accepts
// the wanted port and type, and leaves it bound in g_dev for the main loop. OvDevLayerProbeUsb
// goes through the same steps for a single library but leaves nothing bound. A cleared g_dev or a
// g_devInfo.type of 0 tells other code that there is nothing to call or close.
OvDevRecord g_dev;
OvDeviceInfo g_devInfo;
// The main loop reads indexes below g_numDevHdls as device handles and the next g_numTransHdls as
// transport handles, so the device handle must be appended before any transport's.
HANDLE g_waitHdls[OV_MAX_WAIT_HANDLES];
int g_numWaitHdls, g_numDevHdls, g_numTransHdls;

void OvBuildVersion(OvDriverVersion* v) {
    memset(v, 0, sizeof *v);
    v->major = OV_DRIVER_MAJOR;
    v->minor = OV_DRIVER_MINOR;
    v->build = OV_DRIVER_BUILD;
    strcpy(v->name, OV_DRIVER_NAME);
    strcpy(v->date, OV_DRIVER_DATE);
}

std::wstring OvLayerFolder(const wchar_t* name) {
    wchar_t path[OV_PATH_CHARS];
    OvExeFolderFile(name, path, OV_PATH_CHARS);
    return path;
}

static void Unload(OvDevRecord* record) {
    if (record->module) FreeLibrary(record->module);
    record->module = nullptr;
}

bool OvDevLayerBind(const wchar_t* path, OvDevRecord* record) {
    memset(record, 0, sizeof *record);
    OvLogId(153, path);
    // The entry pointers are filled as one FARPROC array that starts at OvDevGetInfo, so their
    // order in OvDevRecord has to agree with kOvDevLayer.
    switch (OvBindLayer(path, kOvDevLayer, &record->module, (FARPROC*)&record->OvDevGetInfo, nullptr)) {
    case OV_BIND_NOT_LOADED:
        OvLogId(154, path);
        return false;
    case OV_BIND_ENTRY_MISSING:
        return false;
    case OV_BIND_BOUND:
        break;
    }
    record->OvDevGetInfo(&record->info);
    // The layer filled this text; the forced terminator bounds it before it is logged.
    record->info.description[79] = 0;
    // Interface versions 0 and 1 are turned away, and the library is unloaded again before
    // returning false.
    if (record->info.interfaceVersion > 1) return true;
    OvLogId(194, OvFileNameOf(path));
    Unload(record);
    return false;
}

// Drops every entry point that must not be called once the layer is gone.
static void ForgetLayer() {
    Unload(&g_dev);
    g_devInfo.type = 0;
    // Unload clears only the module handle; the entry pointers would still point into the unloaded
    // library, and callers such as OvProcessCommEvent test them for null.
    memset(&g_dev, 0, sizeof g_dev);
}

// Success means that HidPort.dll bound and initialised. g_devInfo keeps what the open filled in,
// apart from type, which ForgetLayer resets.
uint32_t OvDevLayerProbeUsb() {
    memset(&g_devInfo, 0, sizeof g_devInfo);
    OvClearHeldEvent();
    OvDriverVersion version;
    OvBuildVersion(&version);
    std::wstring path = OvLayerFolder(L"OvDev") + L"\\HidPort.dll";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return HVT_LIBRARY_MISSING;
    uint32_t result = HVT_LIBRARY_MISSING;
    static const wchar_t kEmpty[] = L"";
    const wchar_t* empty = kEmpty;
    if (OvDevLayerBind(path.c_str(), &g_dev) && g_dev.OvDevInit(&g_ctlFnTable, &version, &empty) == HVT_OK) {
        wcscpy(g_devInfo.port, L"USB");
        g_dev.OvDevOpen(&g_devInfo);
        result = HVT_OK;
        g_dev.OvDevClose();
        g_dev.OvDevTerm();
    }
    ForgetLayer();
    return result;
}

// Returns 0 with the layer left open, -16 for an unsupported model, or -11 when no layer accepted
// the device. A type of -1 stands for any type throughout.
int OvDevLayerScan(bool readRegistry) {
    memset(&g_devInfo, 0, sizeof g_devInfo);
    OvClearHeldEvent();
    OvDriverVersion version;
    OvBuildVersion(&version);

    wchar_t name[81] = {};
    int32_t type = -1;
    if (readRegistry) {
        wchar_t port[HVT_COMM_PORT_CHARS] = {};
        if (OvInitGetDevInfoW(1, port, name, 80, &type) != 0) {
            type = -1;
            OvLogId(105);
        } else {
            wcsncpy(g_devInfo.port, port, 127);
            OvLogId(106);
        }
    } else {
        OvGetSearchedDevice(g_devInfo.port, name, &type);
        OvLogId(107);
    }
    // A port given as an option replaces both port and type: com 3 with dev -1 gives "COM3:" and
    // any type.
    if (g_opt.com != -1) {
        OvFormat(g_devInfo.port, 128, L"COM%d:", g_opt.com);
        type = g_opt.dev;
    }
    if (g_opt.dev != -1) type = g_opt.dev;
    g_devInfo.type = type;
    // The port is kept in a local copy because g_devInfo is cleared before each layer's open.
    wchar_t port[128];
    wcscpy(port, g_devInfo.port);
    OvLogId(123, OvDeviceTypeName(type), type, port);

    bool accepted = false;
    // If no layer gets as far as OvDevOpen, this value stands and the scan ends with -11.
    HvtErrorCode lastOpen = HVT_DEVICE_NOT_OPEN;
    std::wstring pattern = OvLayerFolder(L"OvDev") + L"\\*.dll";
    OvFileListNode* list = OvFileListOpen(pattern.c_str());
    for (OvFileListNode* cursor = list; cursor && !accepted; OvFileListNext(&cursor)) {
        if (cursor->findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = OvLayerFolder(L"OvDev") + L"\\" + cursor->findData.cFileName;
        if (!OvDevLayerBind(path.c_str(), &g_dev)) continue;
        // Type 5 needs bit 0x20 in the layer's mask.
        if (type == -1 || (g_dev.info.typeMask & (1u << ((uint32_t)type % 32)))) {
            if (g_dev.OvDevInit(&g_ctlFnTable, &version, &g_cmdLine) != HVT_OK) {
                g_dev.OvDevTerm();
            } else {
                memset(&g_devInfo, 0, sizeof g_devInfo);
                wcscpy(g_devInfo.port, port);
                g_devInfo.type = type;
                lastOpen = g_dev.OvDevOpen(&g_devInfo);
                // An open that succeeds on a different type than the one asked for is refused,
                // then closed and terminated so the next layer can try the port.
                accepted = lastOpen == HVT_OK && (type == -1 || g_devInfo.type == type);
                if (!accepted) {
                    if (lastOpen == HVT_OK) g_dev.OvDevClose();
                    g_dev.OvDevTerm();
                }
            }
        }
        if (!accepted) ForgetLayer();
    }
    OvFileListFree(list);

    if (!accepted) {
        OvLocaleBox(2, OvDeviceTypeName(type), port);
        // An unsupported model ends with its own code also when no box may be shown.
        if (lastOpen == HVT_DEVICE_UNSUPPORTED) {
            OvLocaleBox(94, OvDeviceTypeName(type));
            OvLogId(64, OvDeviceTypeName(type), type, port);
            return -16;
        }
        OvLogId(64, OvDeviceTypeName(type), type, port);
        return -11;
    }
    OvLogId(156, g_dev.info.description, g_dev.info.typeMask);
    OvLogId(63, g_numWaitHdls, OvDeviceTypeName(type), type, port);
    g_devInfo.name[127] = 0;
    g_devInfo.port[127] = 0;
    g_devInfo.firmware[255] = 0;
    OvLogId(157, g_devInfo.type, g_devInfo.buttons, g_devInfo.degreesOfFreedom, g_devInfo.canBeep, g_devInfo.name,
            g_devInfo.port, g_devInfo.firmware, g_devInfo.major, g_devInfo.minor, g_devInfo.orientation);
    // The handle is optional; a layer without one adds nothing to the wait, and g_numDevHdls stays
    // as it was.
    if (g_devInfo.waitHandle && g_devInfo.waitHandle != INVALID_HANDLE_VALUE) {
        g_waitHdls[g_numWaitHdls++] = g_devInfo.waitHandle;
        ++g_numDevHdls;
    }
    OvStoreRegisteredDevice(g_devInfo.type, g_devInfo.name, g_devInfo.port);
    return 0;
}

void OvDevLayerTerm() {
    // Close must come before terminate, and both before the library is freed. After the record is
    // cleared, a second call only logs.
    if (g_devInfo.type != 0 && g_dev.OvDevClose) g_dev.OvDevClose();
    if (g_dev.OvDevTerm) g_dev.OvDevTerm();
    if (g_dev.module) {
        FreeLibrary(g_dev.module);
        memset(&g_dev, 0, sizeof g_dev);
    }
    OvLogId(66);
}
