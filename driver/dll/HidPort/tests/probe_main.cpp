// Loads a HidPort.dll the way the server does and opens the device; for tests that run
// the layer in a process of its own.
//   hidport_probe LAYER_PATH            exit code: the open result
//   hidport_probe LAYER_PATH button     after a successful open, waits up to 20 s for a
//                                       button event; exit code: its buttons word (or 1000
//                                       when none came)
#include <windows.h>
#include <wchar.h>
#include "ovdevlayer.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 1001;
    HMODULE layer = LoadLibraryW(argv[1]);
    if (!layer) return 1002;
    auto init = (OvDevInitFn)(void*)GetProcAddress(layer, "OvDevInit");
    auto open = (OvDevOpenFn)(void*)GetProcAddress(layer, "OvDevOpen");
    auto parse = (OvDevParseFn)(void*)GetProcAddress(layer, "OvDevParse");
    auto close = (OvDevCloseFn)(void*)GetProcAddress(layer, "OvDevClose");
    auto term = (OvDevTermFn)(void*)GetProcAddress(layer, "OvDevTerm");
    if (!init || !open || !parse || !close || !term) return 1003;
    OvCtlFunctionTable table = {};
    OvDriverVersion version = {};
    const wchar_t* cmd = L"";
    init(&table, &version, &cmd);
    OvDeviceInfo info = {};
    wcscpy(info.port, L"USB");
    HvtErrorCode r = open(&info);
    if (r != 0 || argc < 3 || wcscmp(argv[2], L"button") != 0) {
        term();
        return (int)r;
    }
    int result = 1000;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 20000 && result == 1000) {
        WaitForSingleObject(info.waitHandle, 100);
        ZiHvtEvent e;
        while (parse(&e) == HVT_EVENT)
            if (e.type == ZI_EVENT_BUTTON) result = (int)e.u.motion.buttonsCurrent;
    }
    close();
    term();
    return result;
}
