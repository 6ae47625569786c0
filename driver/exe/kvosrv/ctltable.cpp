// The server's callback table handed to every layer, and the small services behind its
// slots. The larger services (connections, delivery) live in their own files.
#include "srv.h"
#include "hvtini.h"
#include <stdlib.h>

// Most slots here check their arguments, test whether the device or UI layer has bound the entry
// point, and forward the call; the rest read or change the shared options in g_opt.
// OvCtlFillFunctionTable puts them into the table through which layers call back. Option changes
// that concern the device travel on as out-of-band events, which the UI layer sees first.
// g_rearbitrate is a request flag: a protocol change raises it here and the arbitration clears it
// once handled.
volatile uint32_t g_rearbitrate;

static HvtErrorCode OVAPI OvCtlBeep(const char* pattern) {
    if (!pattern) return HVT_INVALID_ARGUMENT;
    // Muted beeps report success, so callers need not know about the option.
    if (g_opt.beepsOff) return HVT_OK;
    if (!g_dev.OvDevBeep) return HVT_FAILED;
    return g_dev.OvDevBeep(pattern);
}

static HvtErrorCode OVAPI OvCtlGetDeviceInfo(OvDeviceInfo* out) {
    if (!out) return HVT_INVALID_ARGUMENT;
    // Refreshes the shared copy first; without this entry point the caller gets the values already
    // held.
    if (g_dev.OvDevGetCurrentDeviceInfo) g_dev.OvDevGetCurrentDeviceInfo(&g_devInfo);
    *out = g_devInfo;
    return HVT_OK;
}

static HvtErrorCode OVAPI OvCtlOutOfBand(ZiHvtEvent* event) {
    if (!event) return HVT_INVALID_ARGUMENT;
    // The UI layer can consume the event by answering HVT_EVENT_SKIP; the device then never sees
    // it and the caller still gets HVT_OK.
    if (g_ui.OvUiOutOfBand && g_ui.OvUiOutOfBand(event) == HVT_EVENT_SKIP) return HVT_OK;
    if (!g_dev.OvDevOutOfBand) return HVT_OK;
    return g_dev.OvDevOutOfBand(event);
}

static HvtErrorCode OVAPI OvCtlRezero(void) {
    if (!g_dev.OvDevRezero) return HVT_FAILED;
    return g_dev.OvDevRezero();
}

static HvtErrorCode OVAPI OvCtlSetUIMode(OvAppHdl* app, uint32_t mode) {
    if (!app || app->valid == 0) return HVT_INVALID_HANDLE;
    app->uiMode = mode;
    if (g_ui.OvUiSetMode) g_ui.OvUiSetMode((int32_t)mode);
    return HVT_OK;
}

// Only raises the flag, so control returns to the calling layer before any shutdown begins.
static void OVAPI OvCtlShutdown(void) { g_quitFlag = 1; }

static void OVAPI OvCtlGetFlags(OvCtlFlags* out) {
    if (!out) return;
    out->eventsPerSecond = g_opt.eps;
    out->beepsDisabled = g_opt.beepsOff;
    out->ledsDisabled = g_opt.ledsOff;
    out->logMask = g_opt.logMask;
    // At most 259 characters, always terminated.
    wcsncpy(out->logFile, g_opt.logFile, OV_LOG_FILE_CHARS - 1);
    out->logFile[OV_LOG_FILE_CHARS - 1] = 0;
}

static void SendSwitch(uint8_t subCommand, uint32_t value) {
    ZiHvtEvent* event = (ZiHvtEvent*)calloc(1, sizeof(ZiHvtEvent));
    if (!event) return;
    event->type = ZI_EVENT_OUT_OF_BAND;
    event->u.outOfBand.subCommand = subCommand;
    event->u.outOfBand.args[0] = (uint8_t)(value & 0xFF);
    OvCtlOutOfBand(event);
    free(event);
}

static void OVAPI OvCtlSetFlags(const OvCtlFlags* flags) {
    if (!flags) return;
    if (flags->beepsDisabled != g_opt.beepsOff) {
        // Stored before the event is sent, so a layer that calls OvCtlGetFlags while handling it
        // reads the new value.
        g_opt.beepsOff = flags->beepsDisabled;
        SendSwitch(OV_OOB_BEEPS_OFF, flags->beepsDisabled);
    }
    if (flags->ledsDisabled != g_opt.ledsOff) {
        g_opt.ledsOff = flags->ledsDisabled;
        SendSwitch(OV_OOB_LEDS_OFF, flags->ledsDisabled);
    }
    g_opt.eps = flags->eventsPerSecond;
    g_opt.beepsOff = flags->beepsDisabled;
    g_opt.ledsOff = flags->ledsDisabled;
    if (flags->logMask != g_opt.logMask) {
        g_opt.logMask = flags->logMask;
        OvInitSetLogLevel(flags->logMask);
    }
    // A nonzero mask turns the flag on; a zero mask does not turn it off again here.
    if (flags->logMask != 0) g_opt.logFlag = 1;
    // The path is read up to its terminator or its 260th character.
    wchar_t path[OV_PATH_CHARS];
    size_t n = 0;
    while (n < OV_LOG_FILE_CHARS - 1 && flags->logFile[n]) { path[n] = flags->logFile[n]; ++n; }
    path[n] = 0;
    // The log file is set again only when the path really differs.
    if (wcscmp(path, g_opt.logFile) != 0) {
        wcscpy(g_opt.logFile, path);
        OvInitSetLogFileW(path);
    }
}

static void OVAPI OvCtlGetUiTable(OvUiTable** out) {
    if (out) *out = &g_ui;
}

static void OVAPI OvCtlProtocolChange(uint32_t code, uint32_t protocol) {
    // Both values must qualify: a code of 0 with OV_PROTOCOL_OFFICE raises the request, while a
    // change involving some other protocol leaves the flag as it was.
    if ((code == 0 || code == OV_WIN32_KEYBOARD) && (protocol == 0 || protocol == OV_PROTOCOL_OFFICE))
        g_rearbitrate = 1;
}

static HvtErrorCode OVAPI OvCtlGetButtonName(uint32_t button, char* name) {
    if (button == 0 || !name) return HVT_INVALID_ARGUMENT;
    if (!g_dev.OvDevGetButtonName) return HVT_FAILED;
    return g_dev.OvDevGetButtonName(button, name);
}

// The device layer names the picture in 8-bit text; the slot hands it out wide.
static HvtErrorCode OVAPI OvCtlGetDeviceImageFileName(wchar_t* path, uint32_t* length) {
    // On entry length is the buffer size in characters; on success it becomes the count written,
    // terminator included. For "pad.bmp" and a buffer of 20 it comes back as 8.
    if (!path || !length || *length == 0) return HVT_INVALID_ARGUMENT;
    if (!g_dev.OvDevGetDeviceImageFileName) return HVT_FAILED;
    uint32_t chars = *length;
    char* narrow = (char*)calloc(chars, 1);
    if (!narrow) return HVT_NO_MEMORY;
    uint32_t used = chars;
    HvtErrorCode result = g_dev.OvDevGetDeviceImageFileName(narrow, &used);
    if (result == HVT_OK) {
        // The terminator is forced because the conversions below read up to it.
        narrow[chars - 1] = 0;
        // With no output buffer this call only counts, so path is not written unless the whole
        // name fits.
        int wide = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
        if (wide <= 0 || (uint32_t)wide > chars) {
            *length = wide > 0 ? (uint32_t)wide : used;
            result = HVT_BUFFER_TOO_SMALL;
        } else {
            MultiByteToWideChar(CP_ACP, 0, narrow, -1, path, wide);
            *length = (uint32_t)wide;
        }
    } else {
        *length = used;
    }
    free(narrow);
    return result;
}

static OvAppHdl* OVAPI OvCtlGetCurrentApp(void) { return g_currentApp; }

// The static services above are reachable from other files only through these slots, so a new
// service needs its line here. The pointer is not tested and must be valid.
void OvCtlFillFunctionTable(OvCtlFunctionTable* t) {
    t->OvCtlOpen = OvCtlOpen;
    t->OvCtlClose = OvCtlClose;
    t->OvCtlBeep = OvCtlBeep;
    t->OvCtlGetDeviceInfo = OvCtlGetDeviceInfo;
    t->OvCtlGrabDevice = OvCtlGrabDevice;
    t->OvCtlOutOfBand = OvCtlOutOfBand;
    t->OvCtlReleaseDevice = OvCtlReleaseDevice;
    t->OvCtlRezero = OvCtlRezero;
    t->OvCtlLog = OvCtlLog;
    t->OvCtlLogFormat = OvCtlLogFormat;
    t->OvCtlSetUIMode = OvCtlSetUIMode;
    t->OvCtlSendEvent = OvCtlSendEvent;
    t->OvCtlShutdown = OvCtlShutdown;
    t->OvCtlGetFlags = OvCtlGetFlags;
    t->OvCtlSetFlags = OvCtlSetFlags;
    t->OvCtlGetUiTable = OvCtlGetUiTable;
    t->OvCtlProtocolChange = OvCtlProtocolChange;
    t->OvCtlSendSync = OvCtlSendSync;
    t->OvCtlGetButtonName = OvCtlGetButtonName;
    t->OvCtlGetDeviceImageFileName = OvCtlGetDeviceImageFileName;
    t->OvCtlGetCurrentApp = OvCtlGetCurrentApp;
    t->OvCtlCheckSyncHash = OvCtlCheckSyncHash;
}
