// The scripted world behind the in-process tests, and the server services the three
// parts under test call, standing in for the rest of the server.
#include "appworld.h"
#include "hvtini.h"
#include <strsafe.h>
#include <stdarg.h>
#include <algorithm>

namespace world {
// Points at the running fixture's state from SetUp until the end of TearDown and is null
// otherwise. The log functions test it for null; the scripted queries and fakes use it unchecked,
// so they may run only in between.
State* g;
}
using world::g;

// ---- the server state the parts under test read
OvSrvOptions g_opt;
HINSTANCE g_instance;
OvCtlFunctionTable g_ctlFnTable;
volatile uint32_t g_rearbitrate;
OvDeviceInfo g_devInfo;
OvTransRecord* g_trans;
int g_transCount;
OvUiTable g_ui;

// ---- texts and log
void OvFormatV(wchar_t* buffer, size_t chars, const wchar_t* format, va_list args) {
    // The buffer must hold at least one character. It is made an empty string before formatting
    // and terminated at its last place afterwards, so text that is too long is cut rather than
    // left open.
    buffer[0] = 0;
    StringCchVPrintfW(buffer, chars, format, args);
    buffer[chars - 1] = 0;
}
void OvFormat(wchar_t* buffer, size_t chars, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    OvFormatV(buffer, chars, format, args);
    va_end(args);
}
// Only these ids have a text; another id returns false and leaves the buffer untouched. The texts
// are format strings, so their placeholders must keep the order of the arguments passed with them.
bool OvServerText(UINT id, wchar_t* buffer, int chars) {
    const wchar_t* text = nullptr;
    switch (id) {
    case 62: text = L"New Target: hWnd: 0x%x, Class Name: %s, AppName (ZiOpen): %s, ExeName: %s\n"; break;
    case 110: text = L"Empty"; break;
    case 135: text = L"Error calling OvCtlOpen for exe: %s\n"; break;
    default: return false;
    }
    lstrcpynW(buffer, text, chars);
    return true;
}
void OvLogId(UINT id, ...) { if (g) g->logIds.push_back(id); }
void OvLogWrite(const wchar_t* text) { if (g && text) g->logLines.push_back(text); }
// The level is ignored and each line that arrives is kept, so a test of the log mask sees only
// what the caller itself held back.
void OVAPI OvCtlLogFormat(uint32_t level, const wchar_t* format, ...) {
    wchar_t text[OV_LOG_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    OvFormatV(text, OV_LOG_TEXT_CHARS, format, args);
    va_end(args);
    OvLogWrite(text);
}
const wchar_t* OvEventTypeName(uint32_t type) { return type == 2 ? L"Motion Event" : L""; }

// ---- executable names
uint32_t OvFindExeNameOfPid(uint32_t pid, wchar_t* buffer) {
    // A process never given to SetExe has no name here, which plays the case of a failed lookup.
    // The buffer must have room for OV_PATH_CHARS characters.
    auto it = g->exes.find(pid);
    if (it == g->exes.end()) return HVT_FAILED;
    MultiByteToWideChar(CP_ACP, 0, it->second.c_str(), -1, buffer, OV_PATH_CHARS);
    return HVT_OK;
}
// Killed windows are found too, so callers check alive where it matters. The pointer goes into a
// vector that AddWindow may move, so it is used at once and not kept.
static world::Window* Find(HWND h) {
    for (auto& win : g->windows)
        if (win.handle == h) return &win;
    return nullptr;
}
uint32_t OvFillRequestExeName(OvOpenRequest* request, const wchar_t* name) {
    world::Window* win = Find(request->hWnd);
    if (!win || !win->alive) return HVT_INVALID_ARGUMENT;
    // The process id is filled in before the name lookup and stays set even when that lookup
    // fails.
    request->pid = win->pid;
    auto it = g->exes.find(win->pid);
    if (it == g->exes.end()) return HVT_FAILED;
    lstrcpynA(request->exeName, it->second.c_str(), OV_EXE_NAME_BYTES);
    return HVT_OK;
}
uint32_t OVAPI OvInitGetCurrentConfigExW(wchar_t*, wchar_t*, int32_t) { return 1; }

// ---- scripted window queries
static HWND Foreground() {
    // Counted so that a test can show that a held foreground is used without asking again.
    ++g->foregroundQueries;
    return g->foreground;
}
static uint32_t WindowPid(HWND h) {
    world::Window* win = Find(h);
    return win && win->alive ? win->pid : 0;
}
static bool Focus(HWND* focus, DWORD* error) {
    // On failure only the error is written and the focus output stays as it was. The log test
    // expects this same code, 0x57.
    if (g->focusFails) {
        *error = 0x57;
        return false;
    }
    *focus = g->focus;
    return true;
}
static bool IsWin(HWND h) {
    world::Window* win = Find(h);
    return win && win->alive;
}
// Does not look at alive: Kill marks windows one by one and must still climb through a parent it
// has already marked.
static HWND Parent(HWND h) {
    world::Window* win = Find(h);
    return win ? win->parent : nullptr;
}
// True at any depth but not for the window itself: with inner in view in frame, inner counts as a
// child of frame. An unknown handle has no parent, which ends the walk.
static bool IsChildOf(HWND parent, HWND h) {
    if (!parent || !h) return false;
    for (HWND p = Parent(h); p; p = Parent(p))
        if (p == parent) return true;
    return false;
}
static bool ClassName(HWND h, wchar_t* buffer, int chars) {
    ++g->classQueries;
    world::Window* win = Find(h);
    buffer[0] = 0;
    if (!win) return false;
    lstrcpynW(buffer, win->cls.c_str(), chars);
    return true;
}
static const OvWindowQueries kScripted = {Foreground, WindowPid, Focus, IsWin, IsChildOf, Parent, ClassName};

// ---- fake transports: one set of entry points per protocol
static void Record(const char* what, int32_t protocol, const OvAppHdl* app, const ZiHvtEvent* e = nullptr,
                   int32_t hash = 0) {
    // The event is copied, so later changes to the caller's event do not alter the record. The app
    // pointer is kept to compare with, and may belong to a connection closed since.
    world::Call c = {};
    c.what = what;
    c.protocol = protocol;
    c.app = app;
    if (e) c.event = *e;
    c.hashCode = hash;
    g->calls.push_back(c);
}
// The entry points get no protocol argument, so the template parameter carries it into the record.
// The send is recorded before sendResult is returned, so a send scripted to fail is counted as
// well.
template <int P> int32_t OVAPI TSend(OvAppHdl* app, ZiHvtEvent* e) { Record("send", P, app, e); return g->sendResult; }
template <int P> int32_t OVAPI TValid(OvAppHdl* app) { Record("valid", P, app); return 0; }
template <int P> int32_t OVAPI TClose(OvAppHdl* app) { Record("close", P, app); return 0; }
template <int P> int32_t OVAPI TSync(ZiSyncPacket* p, OvAppHdl* app) { Record("sync", P, app, nullptr, p->hashCode); return 0; }

template <int P> static void Bind(OvTransRecord* r) {
    r->OvTransSendEvent = TSend<P>;
    r->OvTransIsValidHdl = TValid<P>;
    r->OvTransCloseHdl = TClose<P>;
    r->OvTransSendSync = TSync<P>;
}

static OvTransRecord g_records[OV_MAX_TRANSPORTS];
static wchar_t g_descriptions[OV_MAX_TRANSPORTS][32];

// ---- fake UI layer
static HvtErrorCode OVAPI UiSet(const OvAppHdl* app) { Record("uiset", 0, app); return 0; }
static HvtErrorCode OVAPI UiClose(const OvAppHdl* app) { Record("uiclose", 0, app); return 0; }
// Keys in configProtocol are upper case, so "Notes.exe" finds the entry NOTES.EXE.
static std::wstring Upper(const wchar_t* s) {
    std::wstring u = s;
    CharUpperBuffW(&u[0], (DWORD)u.size());
    return u;
}
static HvtErrorCode OVAPI UiCheckForConfig(const wchar_t* exe, wchar_t* path) {
    if (!g->configProtocol.count(Upper(exe))) return HVT_NOT_FOUND;
    // The path handed out is just the upper-cased executable name, which UiGetProtocolEx then
    // accepts as its file and looks up in the same map.
    lstrcpynW(path, Upper(exe).c_str(), OV_PATH_CHARS);
    return HVT_OK;
}
static HvtErrorCode OVAPI UiGetProtocolEx(const wchar_t* file, int32_t* protocol) {
    auto it = g->configProtocol.find(Upper(file));
    if (it == g->configProtocol.end()) return HVT_NOT_FOUND;
    *protocol = it->second;
    return HVT_OK;
}
static HvtErrorCode OVAPI UiMatch(const wchar_t* exe, int32_t protocol, wchar_t*, int32_t) {
    auto it = g->configProtocol.find(Upper(exe));
    return it != g->configProtocol.end() && it->second == protocol ? HVT_OK : HVT_NOT_FOUND;
}
static HvtErrorCode OVAPI UiInt(const OvAppHdl* app, const wchar_t*, int32_t* value) {
    *value = OV_WIN32_KEYBOARD;
    return HVT_OK;
}
static HvtErrorCode OVAPI Beep(const char* pattern) { g->beeps.push_back(pattern); return HVT_OK; }

// ---- fixture
void AppWorld::SetUp() {
    // Set before the scripted queries are installed, because they read their answers through it.
    g = &w;
    g_windows = &kScripted;
    g_appList = g_currentApp = g_uiApp = g_grabApp = nullptr;
    g_grabMode = g_notifyUi = g_motionPending = g_macroOpenBusy = 0;
    g_rearbitrate = 0;
    g_opt.logMask = 0xFFFFFFFFu;   // the world keeps every log line: the log is on
    g_prunedThisPass = false;
    OvArbitrationReset();   // also lets go of a held foreground
    memset(&g_devInfo, 0, sizeof g_devInfo);
    g_devInfo.type = 29;
    memset(&g_ctlFnTable, 0, sizeof g_ctlFnTable);
    g_ctlFnTable.OvCtlBeep = Beep;
    g_trans = g_records;
    // No transport exists until LoadTransports runs, so a derived fixture calls it after this
    // SetUp.
    g_transCount = 0;
    BindUi(true);
    SetExe(ownPid, "KvoSrv.exe");
}

void AppWorld::TearDown() {
    // Closing calls the fake transports and the UI layer, which record through g, so it must come
    // before the table is cleared and g is reset.
    OvCloseAllApps();
    EXPECT_EQ(nullptr, g_appList);
    g_currentApp = g_uiApp = g_grabApp = nullptr;
    g_windows = &kOvRealWindows;
    memset(&g_ui, 0, sizeof g_ui);
    g = nullptr;
}

HWND AppWorld::AddWindow(uint32_t pid, const std::wstring& cls, HWND parent) {
    // Windows are never removed, only marked dead, so the growing count gives unique non-null
    // handles: 0x1000, 0x1010, 0x1020.
    HWND h = (HWND)(uintptr_t)(0x1000 + 0x10 * w.windows.size());
    w.windows.push_back({h, pid, parent, cls, true});
    return h;
}

void AppWorld::Kill(HWND window) {
    for (auto& win : w.windows)
        if (win.handle == window || IsChildOf(window, win.handle)) win.alive = false;
}

void AppWorld::LoadTransports(std::initializer_list<std::array<uint32_t, 3>> list) {
    // Starts again at the first slot, so a second call replaces the earlier set in place. The list
    // must not exceed OV_MAX_TRANSPORTS entries.
    g_transCount = 0;
    for (const auto& t : list) {
        OvTransRecord* r = &g_records[g_transCount];
        memset(r, 0, sizeof *r);
        r->protocol = t[0];
        r->transClass = t[1];
        r->eventMask = t[2];
        r->description = g_descriptions[g_transCount];
        StringCchPrintfW(r->description, 32, L"fake %d", (int)t[0]);
        // Template arguments must be known at compile time, hence a case for each protocol.
        // Another protocol keeps its number in the record, but its calls are recorded under 99, so
        // a test counting them by number needs a new case here.
        switch (t[0]) {
        case 5: Bind<5>(r); break;
        case 10: Bind<10>(r); break;
        case 25: Bind<25>(r); break;
        case 30: Bind<30>(r); break;
        case 50: Bind<50>(r); break;
        default: Bind<99>(r); break;
        }
        ++g_transCount;
    }
}

void AppWorld::BindUi(bool bound) {
    // With bound false the table stays all null, as if there were no UI layer.
    memset(&g_ui, 0, sizeof g_ui);
    if (!bound) return;
    g_ui.OvUiSetAppHdl = UiSet;
    g_ui.OvUiCloseAppHdl = UiClose;
    g_ui.OvUiCheckForConfig = UiCheckForConfig;
    g_ui.OvUiGetConfigProtocolEx = UiGetProtocolEx;
    g_ui.OvUiMatchConfigProtocol = UiMatch;
    g_ui.OvUiGetConfigInt32Value = UiInt;
}

OvAppHdl* AppWorld::Open(HWND window, uint32_t protocol, uint32_t* error, const wchar_t* name) {
    // Only the window is set; OvFillRequestExeName derives the process id and executable name from
    // it.
    OvOpenRequest request = {};
    request.hWnd = window;
    uint32_t local = 12345;
    return OvCtlOpen(name, 1, &request, protocol, error ? error : &local);
}

std::vector<int32_t> AppWorld::Protocols(const OvAppHdl* app) {
    std::vector<int32_t> out;
    for (const OvTransListEntry* e = app->pTransport; e; e = e->pNext) out.push_back(e->protocol);
    return out;
}

size_t AppWorld::Count(const std::string& what, int32_t protocol, const OvAppHdl* app) {
    return (size_t)std::count_if(w.calls.begin(), w.calls.end(), [&](const world::Call& c) {
        // A negative protocol or a null app matches anything: Count("uiset") counts them all,
        // Count("close", 30, a) only those of one connection on one transport.
        return c.what == what && (protocol < 0 || c.protocol == protocol) && (!app || c.app == app);
    });
}

bool AppWorld::Logged(UINT id) { return std::find(w.logIds.begin(), w.logIds.end(), id) != w.logIds.end(); }

bool AppWorld::LoggedLine(const std::wstring& part) {
    for (const auto& l : w.logLines)
        if (l.find(part) != std::wstring::npos) return true;
    return false;
}

size_t AppWorld::ListSize() {
    size_t n = 0;
    for (OvAppHdl* a = g_appList; a; a = a->pNext) ++n;
    return n;
}

void AppWorld::ClearRecords() {
    // Clears only what was recorded. Windows, configuration and the query counters stay, so a test
    // resets classQueries itself.
    w.calls.clear();
    w.logIds.clear();
    w.logLines.clear();
    w.beeps.clear();
}
