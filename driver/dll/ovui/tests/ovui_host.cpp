// Loads ovui.dll from the OvUi folder beside this program the way the server does: binds
// the seventeen entry points by name, hands the layer a recording callback table, and
// runs it through start-up, a few calls and shut-down.
// Usage: ovui_host <record file> <device type> [UI command line ...]
// Exit code: 0 done, 2 a name missing, 3 not loadable, -13 the layer did not start.
#include <windows.h>
#include <stdio.h>
#include <string>
#include "ovuilayer.h"

namespace {

// The callbacks in the table get no context argument, so what they share with wmain sits in these
// globals. wmain opens this file before anything can call Record.
FILE* g_record = nullptr;
int g_deviceType = 13;
OvCtlFlags g_flags = {};

// The flush after each line keeps what was recorded so far on disk even if the layer crashes the
// process later.
void Record(const wchar_t* key, const std::wstring& value) {
    fprintf(g_record, "%ls=%ls\n", key, value.c_str());
    fflush(g_record);
}

void OVAPI Log(const wchar_t* text) {
    // Trailing newlines go because Record adds its own; a text of "ready\n\n" becomes the single
    // line "log=ready".
    std::wstring line = text;
    while (!line.empty() && line.back() == L'\n') line.pop_back();
    Record(L"log", line);
}
HvtErrorCode OVAPI GetDeviceInfo(OvDeviceInfo* out) {
    // Fields other than type and port reach the layer as zero.
    memset(out, 0, sizeof(*out));
    out->type = g_deviceType;
    wcscpy(out->port, L"USB");
    return 0;
}
void OVAPI GetFlags(OvCtlFlags* out) { *out = g_flags; }
void OVAPI SetFlags(const OvCtlFlags* in) { g_flags = *in; }
uint32_t OVAPI CheckSyncHash(uint16_t) { return 1; }

// For each executable named in OVUI_HOST_MOTION (separated by commas): the
// application comes to the front, and one motion event passes the filter with its
// configuration. Records "motion[exe]=result:tx,ty,tz,rx,ry,rz".
void FilterMotion(const OvUiTable& ui) {
    wchar_t list[1024] = {};
    // Returns 0 for an unset or empty variable, and then no motion lines are recorded.
    if (!GetEnvironmentVariableW(L"OVUI_HOST_MOTION", list, ARRAYSIZE(list))) return;
    std::wstring rest = list;
    while (!rest.empty()) {
        size_t comma = rest.find(L',');
        // With "a.exe,b.exe" the first pass takes "a.exe" and leaves "b.exe"; on the next, comma
        // is npos, so substr takes the whole rest and the loop ends.
        std::wstring name = rest.substr(0, comma);
        rest = comma == std::wstring::npos ? L"" : rest.substr(comma + 1);
        const wchar_t* exe = name.c_str();
        OvAppHdl app = {};
        app.valid = 1;
        WideCharToMultiByte(CP_ACP, 0, exe, -1, app.openData.exeName, OV_EXE_NAME_BYTES, nullptr, nullptr);
        // Comes before the filter call, which has no argument of its own to name the application.
        ui.OvUiSetAppHdl(&app);
        ZiHvtEvent event;
        memset(&event, 0, sizeof(event));
        event.type = ZI_EVENT_MOTION;
        event.u.motion = ZiMotionData{0, 0, 0, 0, 300, 200, -100, 0, 150, 0, 16};
        HvtErrorCode result = ui.OvUiFilter(&event);
        // The filter works on the event in place, so the values are read back from the same
        // structure that went in.
        const ZiMotionData& m = event.u.motion;
        std::wstring text = std::to_wstring(result) + L":";
        for (int32_t v : {m.tx, m.ty, m.tz, m.rx, m.ry, m.rz}) text += std::to_wstring(v) + L",";
        text.pop_back();
        Record((L"motion[" + std::wstring(exe) + L"]").c_str(), text);
    }
}

}  // namespace

// Also returns 1, when arguments are missing or the record file cannot be opened.
int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 1;
    g_record = _wfopen(argv[1], L"wb");
    if (!g_record) return 1;
    g_deviceType = _wtoi(argv[2]);
    // Set before OvUiInit, so the "eps" line stays -1 unless the layer stores another value
    // through SetFlags.
    g_flags.eventsPerSecond = -1;
    std::wstring commandLine = L"KvoSrv.exe";
    // Arguments "rec.txt 13 -quiet" give the layer "KvoSrv.exe -quiet".
    for (int i = 3; i < argc; ++i) commandLine += std::wstring(L" ") + argv[i];

    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *wcsrchr(path, L'\\') = 0;
    wcscat(path, L"\\OvUi\\ovui.dll");
    HMODULE module = LoadLibraryW(path);
    if (!module) { Record(L"error", L"not loadable"); return 3; }
    OvUiTable ui = {};
    // The order must be that of the members of OvUiTable, because each address is stored by
    // position; two swapped names would still load but call the wrong function.
    static const char* const kNames[OV_UI_ENTRY_POINTS] = {
        "OvUiGetInfo", "OvUiFilter", "OvUiSetMode", "OvUiServiceRequest", "OvUiIsForeground", "OvUiInit",
        "OvUiSetAppHdl", "OvUiCloseAppHdl", "OvUiTerm", "OvUiOutOfBand", "OvUiCheckForConfig",
        "OvUiGetConfigProtocol", "OvUiGetConfigProtocolEx", "OvUiGetConfigInt32Value", "OvUiHandleSyncPacket",
        "OvUiMatchConfigProtocol", "OvUiHandleSyncPacketReply"};
    // Treats the table as an array of pointers starting at OvUiGetInfo, which needs the entry
    // points to follow it without a gap.
    FARPROC* slots = reinterpret_cast<FARPROC*>(&ui.OvUiGetInfo);
    for (int i = 0; i < OV_UI_ENTRY_POINTS; ++i) {
        slots[i] = GetProcAddress(module, kNames[i]);
        if (!slots[i]) { Record(L"missing", std::wstring(kNames[i], kNames[i] + strlen(kNames[i]))); return 2; }
    }
    ui.OvUiGetInfo(ui.name);
    Record(L"name", ui.name);

    OvCtlFunctionTable table = {};
    table.OvCtlLog = Log;
    table.OvCtlGetDeviceInfo = GetDeviceInfo;
    table.OvCtlGetFlags = GetFlags;
    table.OvCtlSetFlags = SetFlags;
    table.OvCtlCheckSyncHash = CheckSyncHash;
    OvDriverVersion version = {OV_DRIVER_MAJOR, OV_DRIVER_MINOR, OV_DRIVER_BUILD, OV_DRIVER_NAME, OV_DRIVER_DATE};
    const wchar_t* line = commandLine.c_str();
    uint32_t initData = 0;
    HvtErrorCode init = ui.OvUiInit(&table, &version, &line, &initData);
    Record(L"init", std::to_wstring(init));
    // A layer that did not start is unloaded without OvUiTerm.
    if (init != 0) {
        FreeLibrary(module);
        fclose(g_record);
        return -13;
    }
    Record(L"eps", std::to_wstring(g_flags.eventsPerSecond));
    Record(L"setmode1", std::to_wstring(ui.OvUiSetMode(1)));
    Record(L"show", std::to_wstring(ui.OvUiSetMode(ZI_UI_ALL_CONTROLS)));
    MSG message;
    // Empties the queue without waiting. The layer sees each message first, and one it answers
    // with HVT_EVENT_SKIP is not dispatched again.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (ui.OvUiServiceRequest(&message) != HVT_EVENT_SKIP) { TranslateMessage(&message); DispatchMessageW(&message); }
    Record(L"foreground", std::to_wstring(ui.OvUiIsForeground()));
    // Keyboard navigation of the shown panel goes to the layer, not to the server's dispatch.
    MSG key = {};
    key.hwnd = GetForegroundWindow();
    key.message = WM_KEYDOWN;
    key.wParam = VK_TAB;
    // Passed directly rather than posted, so the record shows the layer's own answer.
    Record(L"panelkey", std::to_wstring(ui.OvUiServiceRequest(&key)));
    Record(L"hide", std::to_wstring(ui.OvUiSetMode(ZI_UI_NO_CONTROLS)));
    Record(L"foreground", std::to_wstring(ui.OvUiIsForeground()));
    MSG other = {};
    other.message = WM_TIMER;
    Record(L"otherkey", std::to_wstring(ui.OvUiServiceRequest(&other)));
    // Zeroed so that "config=" is recorded empty if the layer writes no path.
    wchar_t config[MAX_PATH] = {};
    Record(L"check", std::to_wstring(ui.OvUiCheckForConfig(L"ridavud.exe", config)));
    Record(L"config", config);
    Record(L"outofband", std::to_wstring(ui.OvUiOutOfBand(nullptr)));
    FilterMotion(ui);
    // The layer ends while its code is still loaded and the record still open, since it may call
    // Log on the way out.
    ui.OvUiTerm();
    Record(L"term", L"done");
    FreeLibrary(module);
    fclose(g_record);
    return 0;
}
