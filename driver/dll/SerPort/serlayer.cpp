// The serial device layer's entry points. The layer has no threads: the server calls
// every entry point on its own thread and reads the device through OvDevParse when the
// port's event wakes it.
#include <string.h>
#include "ovdevlayer.h"
#include "hvtini.h"
#include "sercommands.h"
#include "serdevice.h"
#include "serialport.h"
#include "serparser.h"

namespace {

using namespace serport;

// One state and one port for the whole DLL, so a single device can be open at a time. Nothing here
// is locked; it relies on the server making its calls from one thread.
LayerState g_state;
SerialPort g_port;
OvCtlFunctionTable g_ctl;          // only the first OV_CTL_DEVICE_SLOTS slots are kept
bool g_noRezero = false;           // "-norezero" and "-curve245" are noted; the device's
bool g_curve245 = false;           // set-up is the same either way

// Connects the command, probe and parser code to the global port. Write drops the result of
// SerialPortWrite, so callers of Send do not learn that a command was lost. Log does nothing while
// the table has no log function.
class PortIo : public Io {
public:
    int Read(char* buf, size_t n) override { return SerialPortRead(g_state, g_port, buf, n); }
    void Write(const char* bytes, size_t n) override { SerialPortWrite(g_state, g_port, bytes, n); }
    void Log(const wchar_t* text) override {
        if (g_ctl.OvCtlLog) g_ctl.OvCtlLog(text);
    }
    void Sleep(unsigned ms) override { ::Sleep(ms); }
};

PortIo g_io;

// Matches anywhere in the line, even inside a longer word; a null line has no options.
bool HasOption(const wchar_t* cmdLine, const wchar_t* option) {
    return cmdLine && wcsstr(cmdLine, option) != nullptr;
}

// Closes nothing: it only resets the handle field, so call it when the port is already closed or
// was never opened.
void MarkClosed() {
    g_state.device.waitHandle = INVALID_HANDLE_VALUE;
}

HvtErrorCode CloseDevice() {
    if (!g_state.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    LogF(g_io, L"OvDev: Closing %s on serial port %s\n", g_state.device.name, g_state.device.port);
    if (SerialPortClose(g_state, g_port) != 0) return HVT_DEVICE_NOT_OPEN;
    return HVT_OK;
}

}  // namespace

extern "C" {

void OVAPI OvDevGetInfo(OvDevLayerInfo* info) { FillLayerInfo(info); }

HvtErrorCode OVAPI OvDevInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                             const wchar_t* const* cmdLine) {
    // Discovery initialises the layer again for every port it tries; a port still open
    // from an earlier round is closed rather than left locked.
    if (g_state.IsOpen()) SerialPortClose(g_state, g_port);
    memset(&g_ctl, 0, sizeof g_ctl);
    // Copies just the leading slots, so the server's table is not read beyond them; the later ones
    // stay null from the memset. Without a table the layer runs with no callbacks.
    if (table) memcpy(&g_ctl, table, OV_CTL_DEVICE_SLOTS * sizeof(void*));
    MarkClosed();
    const wchar_t* line = cmdLine ? *cmdLine : nullptr;
    g_noRezero = HasOption(line, L"-norezero");
    g_curve245 = HasOption(line, L"-curve245");
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevOpen(OvDeviceInfo* record) {
    // A second open succeeds without filling in the record, even a null one.
    if (g_state.IsOpen()) return HVT_OK;
    if (!record) return HVT_INVALID_ARGUMENT;
    wchar_t port[128];
    wcsncpy(port, record->port, 127);
    port[127] = 0;
    LogF(g_io, L"OvDev: Attempting to open Tactimo-type device on port %s\n", port);
    record->firmware[0] = 0;
    // Has to come before SerialPortOpen, which takes the port name from the global state and not
    // from the caller's record.
    memcpy(g_state.device.port, port, sizeof port);
    g_state.rxCount = 0;
    if (SerialPortOpen(g_state, g_port) != 0) {
        MarkClosed();
        return HVT_DEVICE_NOT_OPEN;
    }
    record->waitHandle = g_state.device.waitHandle;
    record->serialHandle = g_state.device.serialHandle;
    // A copy by value: the caller's overlapped record and the layer's are separate but share one
    // event, the one also given out as waitHandle.
    record->overlapped = g_state.device.overlapped;

    std::string banner;
    BannerHeader header = BannerHeader::None;
    if (!Probe(g_io, &banner, &header)) {
        g_io.Log(L"OvDev: Failed to get Tactimo firmware version - no device detected\n");
        SerialPortClose(g_state, g_port);
        MarkClosed();
        return HVT_DEVICE_NOT_OPEN;
    }
    Identify(g_state, record, banner, header);
    // Identify has just set the version that this line and SendSetup read. Flow control is
    // switched on before the set-up commands, so that firmware older than 6 can hold them back:
    // 5.40 gets it, 6.50 does not.
    if (g_state.device.major < 6) SerialPortEnableCtsFlow(g_state);
    SendSetup(g_state, g_io);
    LogF(g_io, L"OvDev: %s opened\n", g_state.device.name);
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevClose(void) { return CloseDevice(); }

HvtErrorCode OVAPI OvDevParse(ZiHvtEvent* event) { return Parse(g_state, event, g_io); }

HvtErrorCode OVAPI OvDevReset(void) { return Reset(g_state, g_io); }

HvtErrorCode OVAPI OvDevBeep(const char* pattern) { return Beep(g_state, pattern, g_io); }

HvtErrorCode OVAPI OvDevRezero(void) { return Rezero(g_state, g_io); }

HvtErrorCode OVAPI OvDevOutOfBand(ZiHvtEvent* event) { return OutOfBand(g_state, event, g_io); }

void OVAPI OvDevTerm(void) { CloseDevice(); }

HvtErrorCode OVAPI OvDevGetCurrentDeviceInfo(OvDeviceInfo* device) {
    if (!g_state.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    if (!device) return HVT_INVALID_ARGUMENT;
    CopyDeviceInfo(g_state, device);
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevGetButtonName(uint32_t button, char* name) {
    if (!g_state.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    // The button must pass two limits, the model's button count here and the type's name list in
    // ButtonName. Every name is one character, so the caller's buffer needs two bytes.
    if (button == 0 || button > static_cast<uint32_t>(g_state.device.buttons) || !name) return HVT_INVALID_ARGUMENT;
    const char* text = ButtonName(g_state.device.type, button);
    if (!text) return HVT_INVALID_ARGUMENT;
    strcpy(name, text);
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevGetDeviceImageFileName(char* path, uint32_t* length) {
    if (!g_state.IsOpen()) return HVT_DEVICE_NOT_OPEN;
    if (!path || !length || *length == 0) return HVT_INVALID_ARGUMENT;
    char home[HVT_KEY_PATH_CHARS] = {};
    char version[HVT_KEY_PATH_CHARS] = {};
    const uint32_t r = OvInitGetHomeDir(home, HVT_KEY_PATH_CHARS, version, HVT_KEY_PATH_CHARS);
    // A failure to find the home folder is passed on unchanged, and path and length stay as they
    // were.
    if (r != 0) return r;
    return ComposeImagePath(home, g_state.device.type, path, length);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        ResetLayerState(g_state);
        memset(&g_port, 0, sizeof g_port);
        memset(&g_ctl, 0, sizeof g_ctl);
    } else if (reason == DLL_PROCESS_DETACH) {
        // The server may already be gone: close without logging through it.
        memset(&g_ctl, 0, sizeof g_ctl);
        // Closing still restores the port's old settings; with the table cleared above, the
        // closing message in CloseDevice goes nowhere. If no device is open, this returns at once.
        OvDevTerm();
    }
    return TRUE;
}
