/*
 * Stands in for the driver server while a test drives one transport library. Reset gives the Host
 * a table of callbacks and a fake UI table; Transport::Load then finds the library's entry points,
 * and the library calls back into the static functions here. Those functions take their answers
 * from the single g_host and record there what they were asked, so a test sets fields, acts and
 * then checks the records. Sink is the client side: its window procedure gathers registered window
 * messages, but only while Pump runs the message loop, and Take hands them out by id.
 */
#include "transhost.h"
#include <stdarg.h>
#include <stdio.h>
#include "tvtest.h"

namespace transhost {

// The callback signatures carry no context pointer for the host, so every callback works on this
// one object. Reset has to be called through H() for the same reason.
static Host g_host;
Host& H() { return g_host; }

// Characters of 128 and above become a question mark, which keeps the recorded lines plain ASCII
// and easy to compare.
static std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += (char)(c < 128 ? c : '?');
    return s;
}

// Takes no lock, unlike AddLog, so callbacks that record a line must not run at the same time.
static void Call(const std::string& line) { g_host.calls.push_back(line); }

// The attempt is recorded before openFails is looked at, so a refused open can be counted too. The
// error value is written on success as well as on failure.
static OvAppHdl* OVAPI CtlOpen(const wchar_t* name, uint32_t mode, OvOpenRequest* request, uint32_t protocol,
                               uint32_t* error) {
    char line[160];
    snprintf(line, sizeof(line), "open name=%s mode=%u protocol=%u raw=%u", Narrow(name ? name : L"").c_str(), mode,
             protocol, request ? request->rawMotion : 0);
    Call(line);
    if (error) *error = g_host.openError;
    if (g_host.openFails) return nullptr;
    auto app = std::make_unique<FakeApp>();
    app->name = name ? name : L"";
    app->protocol = protocol;
    app->hdl.valid = 1;
    app->hdl.openMode = mode;
    app->hdl.openData = *request;
    DWORD pid = 0;
    GetWindowThreadProcessId(request->hWnd, &pid);
    // The process id comes from the window itself and replaces whatever the request held.
    app->hdl.openData.pid = pid;
    snprintf(app->hdl.openData.exeName, sizeof(app->hdl.openData.exeName), "%s", Narrow(app->name).c_str());
    // Each FakeApp lives in its own allocation, so the handle returned below stays valid when the
    // vector grows.
    g_host.apps.push_back(std::move(app));
    return &g_host.apps.back()->hdl;
}

// Compares addresses and never reads through the argument, so a null or unknown handle simply
// gives nullptr and is recorded as "?".
static FakeApp* Find(OvAppHdl* app) {
    for (auto& a : g_host.apps)
        if (&a->hdl == app) return a.get();
    return nullptr;
}

static HvtErrorCode OVAPI CtlClose(OvAppHdl* app, uint32_t protocol) {
    FakeApp* a = Find(app);
    Call("close " + (a ? Narrow(a->name) : std::string("?")) + " protocol=" + std::to_string(protocol));
    // The entry stays in apps after the close, so a test can still inspect it and later callbacks
    // still find the handle.
    if (a) a->hdl.valid = 0;
    return HVT_OK;
}
static HvtErrorCode OVAPI CtlBeep(const char* pattern) {
    Call(std::string("beep ") + (pattern ? pattern : ""));
    return (HvtErrorCode)g_host.beepResult;
}
static HvtErrorCode OVAPI CtlGetDeviceInfo(OvDeviceInfo* out) {
    Call("deviceinfo");
    *out = g_host.device;
    return (HvtErrorCode)g_host.deviceInfoResult;
}
static HvtErrorCode OVAPI CtlGrab(OvAppHdl* app, uint32_t mode) {
    Call("grab " + std::string(Find(app) ? "app" : "?") + " mode=" + std::to_string(mode));
    return (HvtErrorCode)g_host.grabResult;
}
static HvtErrorCode OVAPI CtlOutOfBand(ZiHvtEvent*) { Call("outofband"); return HVT_OK; }
static HvtErrorCode OVAPI CtlRelease(OvAppHdl* app) {
    Call("release " + std::string(Find(app) ? "app" : "?"));
    return HVT_OK;
}
static HvtErrorCode OVAPI CtlRezero() { Call("rezero"); return HVT_OK; }
// A transport may log from a thread of its own (the window-message transport's RPC
// listener does).
static SRWLOCK g_logLock = SRWLOCK_INIT;
static void AddLog(const wchar_t* text) {
    AcquireSRWLockExclusive(&g_logLock);
    g_host.log.push_back(text ? text : L"");
    ReleaseSRWLockExclusive(&g_logLock);
}
static void OVAPI CtlLog(const wchar_t* text) { AddLog(text); }
static void OVAPI CtlLogFormat(uint32_t, const wchar_t* format, ...) {
    wchar_t text[1024];
    va_list args;
    va_start(args, format);
    _vsnwprintf(text, 1023, format, args);   // the transports pass "%s" with a wide text
    va_end(args);
    // _vsnwprintf writes no terminator when the text fills all 1023 characters.
    text[1023] = 0;
    AddLog(text);
}
static HvtErrorCode OVAPI CtlSetUIMode(OvAppHdl* app, uint32_t mode) {
    // The mode is shown as signed: 0xFFFFFFFF is recorded as mode=-1.
    Call("uimode " + std::string(Find(app) ? "app" : "?") + " mode=" + std::to_string((int32_t)mode));
    return HVT_OK;
}
static int32_t OVAPI CtlSendEvent(ZiHvtEvent*) { Call("sendevent"); return 0; }
static void OVAPI CtlShutdown() { Call("shutdown"); g_host.shutdown = true; }
static void OVAPI CtlGetFlags(OvCtlFlags* out) { memset(out, 0, sizeof(*out)); }
static void OVAPI CtlSetFlags(const OvCtlFlags*) {}
static void OVAPI CtlGetUiTable(OvUiTable** out) { *out = g_host.uiPresent ? &g_host.ui : nullptr; }
static void OVAPI CtlProtocolChange(uint32_t, uint32_t) {}
static int32_t OVAPI CtlSendSync(ZiSyncPacket*) { return 0; }
static HvtErrorCode OVAPI CtlGetButtonName(uint32_t button, char* name) {
    Call("buttonname " + std::to_string(button));
    strcpy(name, g_host.buttonName.c_str());
    return HVT_OK;
}
static HvtErrorCode OVAPI CtlGetImage(wchar_t* path, uint32_t* length) {
    Call("image " + std::to_string(*length));
    if (!path || !length || *length == 0) return HVT_INVALID_ARGUMENT;
    // Lengths count the terminator. The default path has 18 characters, so a length of 18 is
    // refused and 19 is handed back as the size needed.
    if (g_host.imagePath.size() + 1 > *length) {
        *length = (uint32_t)g_host.imagePath.size() + 1;
        return HVT_BUFFER_TOO_SMALL;
    }
    wcscpy(path, g_host.imagePath.c_str());
    *length = (uint32_t)g_host.imagePath.size() + 1;
    return HVT_OK;
}
static OvAppHdl* OVAPI CtlCurrentApp() { return nullptr; }
static uint32_t OVAPI CtlCheckHash(uint16_t) { return 1; }

static HvtErrorCode OVAPI UiSetMode(int32_t mode) { g_host.uiModes.push_back(mode); return HVT_OK; }
static HvtErrorCode OVAPI UiSync(ZiSyncPacket* packet) {
    // Copies packet->size bytes, because the packet is the caller's memory and may be gone when
    // the test looks.
    g_host.syncPackets.emplace_back((uint8_t*)packet, (uint8_t*)packet + packet->size);
    return (HvtErrorCode)g_host.syncResult;
}
static HvtErrorCode OVAPI UiSyncReply(ZiSyncPacket* packet, uint32_t* length) {
    // The request has to be copied first, since the reply below is written over the same packet.
    g_host.syncPackets.emplace_back((uint8_t*)packet, (uint8_t*)packet + packet->size);
    Call("syncreply room=" + std::to_string(*length));
    if (g_host.syncReplyResult == HVT_BUFFER_TOO_SMALL) {
        *length = g_host.syncReplyNeeds;
        return HVT_BUFFER_TOO_SMALL;
    }
    // A reply larger than the room given is not written, yet syncReplyResult is still returned.
    // The length stays as the caller set it.
    if (!g_host.syncReplyPacket.empty() && g_host.syncReplyPacket.size() <= *length)
        memcpy(packet, g_host.syncReplyPacket.data(), g_host.syncReplyPacket.size());
    return (HvtErrorCode)g_host.syncReplyResult;
}

// Assigning a fresh Host drops all records, fake apps and configured answers, so handles from
// earlier opens dangle afterwards. The table is filled by position: the order of the functions
// must follow the members of OvCtlFunctionTable.
void Host::Reset() {
    *this = Host();
    OvCtlFunctionTable t = {CtlOpen, CtlClose, CtlBeep, CtlGetDeviceInfo, CtlGrab, CtlOutOfBand, CtlRelease,
                            CtlRezero, CtlLog, CtlLogFormat, CtlSetUIMode, CtlSendEvent, CtlShutdown, CtlGetFlags,
                            CtlSetFlags, CtlGetUiTable, CtlProtocolChange, CtlSendSync, CtlGetButtonName,
                            CtlGetImage, CtlCurrentApp, CtlCheckHash};
    table = t;
    ui.OvUiSetMode = UiSetMode;
    ui.OvUiHandleSyncPacket = UiSync;
    ui.OvUiHandleSyncPacketReply = UiSyncReply;
    version.major = 5, version.minor = 9, version.build = 2;
    strcpy(version.name, "Tarnvik Driver");
    strcpy(version.date, "July 21, 2006");
    device.type = 6, device.buttons = 15, device.degreesOfFreedom = 6, device.canBeep = 1;
    wcscpy(device.name, L"Tarnvik Orb");
    wcscpy(device.port, L"USB");
    wcscpy(device.firmware, L"V3.17");
}

// Counts the lines that begin with the prefix: "grab" matches both "grab app mode=1" and "grab ?
// mode=1", while "grab app" matches only the first. An empty prefix counts every call.
int Host::Count(const std::string& prefix) const {
    int n = 0;
    for (auto& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

bool Host::Logged(const std::wstring& part) const {
    // The shared lock keeps a logging thread from growing the vector during the search.
    AcquireSRWLockShared(&g_logLock);
    bool found = false;
    for (auto& l : log) found = found || l.find(part) != std::wstring::npos;
    ReleaseSRWLockShared(&g_logLock);
    return found;
}

bool Transport::Load(const wchar_t* dllName) {
    module = LoadLibraryW((tvt::TestDir() + L"\\" + dllName).c_str());
    if (!module) return false;
    // The eight function pointers are filled as one array starting at OvTransInit, so the names
    // below must stand in the order of the record's members.
    void** slots = (void**)&record.OvTransInit;
    const char* names[] = {"OvTransInit", "OvTransTerm", "OvTransServiceRequest", "OvTransSendEvent",
                           "OvTransIsValidHdl", "OvTransCloseHdl", "OvTransGetInfo", "OvTransSendSync"};
    for (int i = 0; i < 8; ++i) {
        slots[i] = (void*)GetProcAddress(module, names[i]);
        // The library stays loaded after a missing export; Unload releases it.
        if (!slots[i]) return false;
    }
    record.description = description;
    record.module = module;
    return true;
}

// The pointers in record lead nowhere once the library is freed. Clearing module makes a second
// call do nothing.
void Transport::Unload() {
    if (module) FreeLibrary(module);
    module = nullptr;
}

static LRESULT CALLBACK SinkProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Sink* sink = (Sink*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    // Messages from RegisterWindowMessage start at 0xC000; lower ones get the default handling.
    // The sink is still null for the messages sent during CreateWindowW, as the pointer is stored
    // only after that call.
    if (sink && msg >= 0xC000) {
        sink->received.push_back({msg, w, l});
        return 1;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

bool Sink::Create() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SinkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TransHostSink";
    // The result is not needed: for a second sink the class already exists and the window can
    // still be created.
    RegisterClassW(&wc);
    hwnd = CreateWindowW(L"TransHostSink", L"sink", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
    // The window keeps the raw address, so the Sink must not be moved or destroyed before Destroy.
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)this);
    return hwnd != nullptr;
}

void Sink::Destroy() {
    if (hwnd) DestroyWindow(hwnd);
    hwnd = nullptr;
}

// Must run on the thread that created the window. With ms of 0 the queue is emptied once without
// waiting.
void Sink::Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    do {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        if (ms) Sleep(5);
    } while (ms && (int32_t)(end - GetTickCount()) > 0);
}

// Removes the matching messages and keeps the others, both in order of arrival.
std::vector<Sink::Msg> Sink::Take(UINT id) {
    std::vector<Msg> out, rest;
    for (auto& m : received) (m.id == id ? out : rest).push_back(m);
    received = rest;
    return out;
}

}  // namespace transhost
