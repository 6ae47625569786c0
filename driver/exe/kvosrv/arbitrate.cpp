// Arbitration: which connected application receives the device events. It follows the
// foreground window and the focus inside it, honours the exclusive grab and the CAD
// hosts that keep the events while they are in front, prunes applications whose window
// has gone, opens macro-only connections for applications configured for them, sends a
// zero to the old target when the target changes during a motion, and tells the UI
// layer each new target.
#include "apps.h"
#include "hvtini.h"
#include <string.h>

// An arbitration turns the foreground window and its process id into one target record: it drops
// records whose windows are gone, picks a target, updates the last-target flags, zeroes the old
// target, tells the UI layer and logs. Windows are queried through g_windows and records are
// walked through g_appList. The result is kept in g_currentApp, which the next run compares with
// its own choice to see whether anything changed. Pruning has to come before the choice, or a
// record with a dead window could be picked.
OvAppHdl* g_currentApp;
OvAppHdl* g_uiApp;
uint32_t g_notifyUi;
// Only the value 1 makes a target change send a zero; OvArbitrate clears it once the zero is sent.
uint32_t g_motionPending;
// Set while OpenMacroOnlyConnection is inside OvCtlOpen, so a nested call returns null instead of
// opening a second connection.
uint32_t g_macroOpenBusy;
// While this is set OvArbitrate skips pruning, so a record whose window has just gone can stay in
// the list until a run finds it clear.
bool g_prunedThisPass;

// The foreground window and its process as the last arbitration that asked found them.
// While a pass of the main loop holds them (OvHoldForegroundForPass), the arbitrations of
// the events that pass delivers choose by them instead of asking again.
static HWND g_lastForeground;
static uint32_t g_lastForegroundPid;
static bool g_foregroundHeld;

// Window, class and exe of the last logged target; LogNewTarget writes again only when one of the
// three differs.
static HWND g_lastLoggedWindow;
static wchar_t g_lastLoggedClass[128];
static wchar_t g_lastLoggedExe[128];

// ---- the real window queries

static HWND RealForeground() { return GetForegroundWindow(); }

static uint32_t RealWindowPid(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

static bool RealFocus(HWND* focus, DWORD* error) {
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless cbSize is set first; thread id 0 asks for the foreground
    // thread.
    info.cbSize = sizeof(GUITHREADINFO);
    if (!GetGUIThreadInfo(0, &info)) {
        *error = GetLastError();
        *focus = nullptr;
        return false;
    }
    *focus = info.hwndFocus;
    return true;
}

static bool RealIsWindow(HWND window) { return window && IsWindow(window); }
// IsChild accepts descendants at any depth but not the window itself, so callers compare for
// equality separately.
static bool RealIsChild(HWND parent, HWND window) { return IsChild(parent, window) != FALSE; }
// For a popup window GetParent gives the owner, so a climb through parents can also pass through
// owners.
static HWND RealParent(HWND window) { return GetParent(window); }

static bool RealClassName(HWND window, wchar_t* buffer, int chars) {
    buffer[0] = 0;
    return GetClassNameW(window, buffer, chars) > 0;
}

const OvWindowQueries kOvRealWindows = {RealForeground, RealWindowPid, RealFocus,    RealIsWindow,
                                        RealIsChild,    RealParent,    RealClassName};
const OvWindowQueries* g_windows = &kOvRealWindows;

// ---- state

static bool SameExe(const OvAppHdl* a, const OvAppHdl* b) {
    // The comparison is case-sensitive and bounded by the field size. Two processes running the
    // same exe count as the same here.
    return strncmp(a->openData.exeName, b->openData.exeName, OV_EXE_NAME_BYTES) == 0;
}

static bool UiBound() { return g_ui.OvUiSetAppHdl != nullptr; }

// Changes the target without calling the UI layer. A different exe, or a change from or to no
// application, raises g_notifyUi, and the next OvArbitrate that picks a target does the telling.
void OvSetCurrentApp(OvAppHdl* app) {
    if (app == g_currentApp) return;
    if (UiBound() && (!app || !g_currentApp || !SameExe(app, g_currentApp))) g_notifyUi = 1;
    g_uiApp = g_currentApp = app;
}

OvAppHdl* OvCurrentApp() { return g_currentApp; }
OvAppHdl* OvUiApp() { return g_uiApp; }

void OvHoldForegroundForPass(bool hold) { g_foregroundHeld = hold; }

void OvArbitrationReset() {
    g_foregroundHeld = false;
    g_lastForeground = nullptr;
    g_lastForegroundPid = 0;
    g_lastLoggedWindow = nullptr;
    g_lastLoggedClass[0] = 0;
    g_lastLoggedExe[0] = 0;
}

// ---- helpers

HWND GetFocusWindow() {
    HWND focus = nullptr;
    DWORD error = 0;
    // Null has two causes: the query failed, which is logged, or it succeeded and the thread has
    // no focus window, which is not.
    if (!g_windows->focus(&focus, &error)) {
        wchar_t text[64];
        OvFormat(text, 64, L"GetFocusWindow error: 0x%x\n", (unsigned)error);
        OvLogWrite(text);
        return nullptr;
    }
    return focus;
}

// Only the name found for the process is folded to upper case, so upperName must already be in
// upper case.
static bool ExeOfPidIs(uint32_t pid, const wchar_t* upperName) {
    wchar_t exe[OV_PATH_CHARS];
    if (OvFindExeNameOfPid(pid, exe) != HVT_OK) return false;
    CharUpperBuffW(exe, (DWORD)wcslen(exe));
    return wcscmp(exe, upperName) == 0;
}

// Climbs from the window towards the top and answers 1 only if the tray or Progman window it meets
// has no parent. A button inside Shell_TrayWnd climbs to the tray and gives 1; an ordinary
// Explorer folder window runs out of parents and gives 0.
uint32_t OvIsDesktopWindow(HWND window, uint32_t pid) {
    if (!ExeOfPidIs(pid, L"EXPLORER.EXE")) return 0;
    for (HWND w = window; w; w = g_windows->parent(w)) {
        wchar_t cls[101];
        if (!g_windows->className(w, cls, 101)) return 0;
        if (wcscmp(cls, L"Shell_TrayWnd") == 0 || wcscmp(cls, L"Progman") == 0)
            return g_windows->parent(w) ? 0 : 1;
    }
    return 0;
}

// With several matches, last ends up as the one furthest down the list. With none it is left
// untouched, so the caller must initialise it.
uint32_t OvCountAppsOfPid(uint32_t pid, OvAppHdl** last) {
    uint32_t count = 0;
    for (OvAppHdl* a = g_appList; a; a = a->pNext) {
        if (a->openData.pid != pid) continue;
        ++count;
        if (last) *last = a;
    }
    return count;
}

// Matches in both directions, since the focus may lie inside the application's window or the
// application may have registered a window inside the focused one. The first match in list order
// wins.
OvAppHdl* OvAppOfWindow(HWND window) {
    for (OvAppHdl* a = g_appList; a; a = a->pNext) {
        HWND w = a->openData.hWnd;
        if (w == window || g_windows->isChild(w, window) || g_windows->isChild(window, w)) return a;
    }
    return nullptr;
}

OvAppHdl* OvLastTargetOfPid(uint32_t pid) {
    for (OvAppHdl* a = g_appList; a; a = a->pNext)
        if (a->openData.pid == pid && (a->flags & OV_APP_LAST_TARGET)) return a;
    return nullptr;
}

// Returns 0 when no UI layer is bound or no configuration names a protocol. The current
// configuration is tried first, and only if that lookup fails is the UI layer asked to find one.
int32_t OvGetExeConfigProtocol(const wchar_t* exe) {
    int32_t protocol = 0;
    if (!exe || !UiBound()) return 0;
    wchar_t name[OV_PATH_CHARS];
    wcsncpy(name, exe, OV_PATH_CHARS - 1);
    // wcsncpy writes no terminator when the source fills the count.
    name[OV_PATH_CHARS - 1] = 0;
    wchar_t file[OV_PATH_CHARS] = {};
    if (OvInitGetCurrentConfigExW(name, file, OV_PATH_CHARS) == 0) {
        file[OV_PATH_CHARS - 1] = 0;
        if (g_ui.OvUiGetConfigProtocol) g_ui.OvUiGetConfigProtocol(file, &protocol);
    } else if (g_ui.OvUiCheckForConfig && g_ui.OvUiCheckForConfig(name, file) == HVT_OK) {
        file[OV_PATH_CHARS - 1] = 0;
        if (g_ui.OvUiGetConfigProtocolEx) g_ui.OvUiGetConfigProtocolEx(file, &protocol);
    }
    return protocol;
}

uint32_t OvExeMatchesProtocol(const wchar_t* exe, int32_t protocol) {
    if (!exe || !g_ui.OvUiMatchConfigProtocol) return 0;
    wchar_t path[OV_PATH_CHARS + 1] = {};
    return g_ui.OvUiMatchConfigProtocol(exe, protocol, path, OV_PATH_CHARS + 1) == HVT_OK ? 1 : 0;
}

uint32_t OvOfficeKnowsWindow(HWND window) {
    // Only the window handle of this temporary record is filled in; it never enters the
    // application list.
    OvAppHdl probe = {};
    probe.openData.hWnd = window;
    for (int i = 0; i < g_transCount; ++i) {
        OvTransRecord* t = &g_trans[i];
        if (t->protocol != OV_PROTOCOL_OFFICE || !t->OvTransIsValidHdl) continue;
        if (t->OvTransIsValidHdl(&probe)) return 1;
    }
    return 0;
}

void OvPokeOfficeTransports(HWND window) {
    wchar_t exe[OV_PATH_CHARS];
    if (OvFindExeNameOfPid(g_windows->windowPid(window), exe) != HVT_OK) return;
    int32_t protocol = OvGetExeConfigProtocol(exe);
    // The answer is dropped: the call is made only for what the transports do when asked about the
    // window.
    if (protocol == 0 || protocol == OV_PROTOCOL_OFFICE) OvOfficeKnowsWindow(window);
}

static void LogAndDebug(const wchar_t* text) {
    OvLogWrite(text);
    OutputDebugStringW(text);
}

// Returns null if an open is already running or OvCtlOpen fails. On success the UI layer is given
// the new record before its TRANSPORT_PROTOCOL value is read back; an unexpected value is logged,
// but the connection is still returned.
OvAppHdl* OpenMacroOnlyConnection(const wchar_t* exe, HWND window, uint32_t pid) {
    OvOpenRequest request = {};
    request.hWnd = window;
    request.pid = pid;
    if (exe) WideCharToMultiByte(CP_ACP, 0, exe, -1, request.exeName, OV_EXE_NAME_BYTES, nullptr, nullptr);
    // A name too long for the field is left unterminated by the conversion.
    request.exeName[OV_EXE_NAME_BYTES - 1] = 0;
    request.rawMotion = 1;
    if (g_macroOpenBusy) return nullptr;
    g_macroOpenBusy = 1;
    uint32_t error = 0;
    OvAppHdl* app = OvCtlOpen(exe ? exe : L"", OV_OPEN_MODE_DEFAULT, &request, OV_WIN32_KEYBOARD, &error);
    if (!app) {
        wchar_t format[OV_LOG_TEXT_CHARS], text[OV_LOG_TEXT_CHARS];
        if (OvServerText(135, format, OV_LOG_TEXT_CHARS)) {
            OvFormat(text, OV_LOG_TEXT_CHARS, format, exe ? exe : L"");
            LogAndDebug(text);
        }
        g_macroOpenBusy = 0;
        return nullptr;
    }
    g_macroOpenBusy = 0;
    g_uiApp = app;
    if (g_ui.OvUiSetAppHdl) g_ui.OvUiSetAppHdl(app);
    int32_t value = 0;
    if (g_ui.OvUiGetConfigInt32Value) g_ui.OvUiGetConfigInt32Value(app, L"TRANSPORT_PROTOCOL", &value);
    if (value != OV_WIN32_KEYBOARD) {
        wchar_t text[160];
        OvFormat(text, 160,
                 L"OpenMacroOnlyConnection: Unexpected protocol %d read from file.  Expected OV_WIN32_KEYBOARD\n",
                 value);
        LogAndDebug(text);
    }
    return app;
}

OvAppHdl* OvAutoOpen(HWND window, uint32_t pid) {
    wchar_t exe[OV_PATH_CHARS];
    if (OvFindExeNameOfPid(pid, exe) != HVT_OK) return nullptr;
    // The folded name serves both the comparison below and the configuration lookups, so the
    // server never opens a connection for itself.
    CharUpperBuffW(exe, (DWORD)wcslen(exe));
    if (wcscmp(exe, L"KVOSRV.EXE") == 0) return nullptr;
    switch (OvGetExeConfigProtocol(exe)) {
    case OV_WIN32_KEYBOARD:
        return OpenMacroOnlyConnection(exe, window, pid);
    case OV_PROTOCOL_OFFICE:
        OvPokeOfficeTransports(window);
        return nullptr;
    case 0:
        // With no configured protocol, a macro-only connection is opened only if no Office
        // transport claims the window and the exe matches a keyboard configuration.
        if (!OvOfficeKnowsWindow(window) && OvExeMatchesProtocol(exe, OV_WIN32_KEYBOARD))
            return OpenMacroOnlyConnection(exe, window, pid);
        return nullptr;
    default:
        return nullptr;   // such an application connects by itself
    }
}

// ---- the arbitration

static void TellUiNone() {
    g_uiApp = nullptr;
    if (g_ui.OvUiSetAppHdl) g_ui.OvUiSetAppHdl(nullptr);
}

// Closes the first record whose window has gone; false when there is none. Closing runs
// the record's transports, which may close others, so each pass starts from the head.
// The foreground window was a window a moment ago: its process was found (fgPid not 0).
static bool PruneOne(HWND fg, uint32_t fgPid) {
    for (OvAppHdl* a = g_appList; a; a = a->pNext) {
        if ((fgPid && a->openData.hWnd == fg) || g_windows->isWindow(a->openData.hWnd)) continue;
        // The UI layer and the grab let go of the record before OvCtlClose runs on it.
        if (a == g_currentApp) TellUiNone();
        if (a == g_grabApp) g_grabApp = nullptr;
        OvCtlClose(a, 0);
        return true;
    }
    return false;
}

static bool HasWindowMessages(const OvAppHdl* app) { return OvAppHasProtocol(app, OV_PROTOCOL_WINDOW_MESSAGES); }

// The request stays pending until a run picks a record belonging to the foreground process; the
// grab, CAD, desktop and fallback choices do not consume it.
static void HandleRearbitrate(OvAppHdl* target) {
    if (!g_rearbitrate || !target) return;
    OvPokeOfficeTransports(target->openData.hWnd);
    g_rearbitrate = 0;
}

static const uint32_t kNewTargetLogLevel = 8;

static void LogNewTarget(OvAppHdl* target) {
    // The arbitration runs for every event: without the log's level the window's class,
    // a kernel call, is not asked for.
    if ((kNewTargetLogLevel & g_opt.logMask) == 0) return;
    wchar_t format[OV_LOG_TEXT_CHARS];
    if (!target || !OvServerText(62, format, OV_LOG_TEXT_CHARS)) return;
    wchar_t cls[128];
    if (!g_windows->className(target->openData.hWnd, cls, 128) || cls[0] == 0) wcscpy(cls, L"<no class name>");
    wchar_t exe[OV_EXE_NAME_BYTES + 1];
    OvWidenExeName(target->openData.exeName, exe, OV_EXE_NAME_BYTES + 1);
    HWND w = target->openData.hWnd;
    if (w == g_lastLoggedWindow && wcsncmp(cls, g_lastLoggedClass, 127) == 0 && wcsncmp(exe, g_lastLoggedExe, 127) == 0)
        return;
    OvCtlLogFormat(kNewTargetLogLevel, format, (unsigned)(uintptr_t)w, cls, target->pName ? target->pName : L"", exe);
    wcsncpy(g_lastLoggedExe, exe, 127);
    g_lastLoggedExe[127] = 0;
    wcsncpy(g_lastLoggedClass, cls, 127);
    g_lastLoggedClass[127] = 0;
    g_lastLoggedWindow = w;
}

OvAppHdl* OvArbitrate() {
    if (!g_foregroundHeld) {
        g_lastForeground = g_windows->foreground();
        g_lastForegroundPid = g_lastForeground ? g_windows->windowPid(g_lastForeground) : 0;
    }
    const HWND fg = g_lastForeground;
    // With no foreground window the current target is kept, and nothing is pruned.
    if (!fg) return g_currentApp;
    const uint32_t fgPid = g_lastForegroundPid;
    static const uint32_t ownPid = GetCurrentProcessId();

    // Each window test is a kernel call per application; once a pass is enough.
    if (!g_prunedThisPass)
        while (PruneOne(fg, fgPid)) {
        }

    if (!g_appList) {
        if (g_currentApp) TellUiNone();
        g_currentApp = nullptr;
        g_grabApp = nullptr;
        wchar_t exe[OV_PATH_CHARS];
        if (OvFindExeNameOfPid(fgPid, exe) == HVT_OK) {
            if (OvAppHdl* app = OvAutoOpen(fg, fgPid)) return app;
        }
    }

    OvAppHdl* target = nullptr;
    // Only grab mode 1 overrides the foreground; in other modes g_grabApp is merely the first
    // fallback when the foreground process has no connection.
    if (g_grabMode == 1 && g_grabApp) {
        target = g_grabApp;
    } else if (g_currentApp && OvIsCadHost(g_currentApp->openData.exeName) && HasWindowMessages(g_currentApp) &&
               g_currentApp->openData.pid == fgPid) {
        target = g_currentApp;
    } else {
        const uint32_t count = OvCountAppsOfPid(fgPid, &target);
        // When the server's own window or the desktop comes to the front, the current target keeps
        // the events.
        if (fgPid == ownPid) {
            if (g_currentApp) target = g_currentApp;
        } else if (OvIsDesktopWindow(fg, fgPid)) {
            if (g_currentApp) target = g_currentApp;
        } else if (count == 1) {
            HandleRearbitrate(target);
        } else if (count > 1) {
            // Say process 40 has two records and the focus is in a child of the second's window:
            // the second is chosen. If the focus matches no record, the one flagged as last target
            // is taken.
            target = OvAppOfWindow(GetFocusWindow());
            if (!target) target = OvLastTargetOfPid(fgPid);
            if (!target) return nullptr;
            HandleRearbitrate(target);
        } else {
            target = OvAutoOpen(fg, fgPid);
            if (!target) target = g_grabApp ? g_grabApp : g_currentApp ? g_currentApp : g_appList;
        }
    }

    if (target != g_currentApp) {
        // Only records of the foreground process are touched, so other processes keep their
        // remembered target. If process 40 moves from record A to B, B gains the flag and A loses
        // it.
        for (OvAppHdl* a = g_appList; a; a = a->pNext) {
            if (a->openData.pid != fgPid) continue;
            if (a == target)
                a->flags |= OV_APP_LAST_TARGET;
            else
                a->flags &= (uint16_t)~OV_APP_LAST_TARGET;
        }
    }

    if (g_currentApp && target && target != g_currentApp && g_motionPending == 1) {
        // This must precede the assignment to g_currentApp below, because the zero goes to the old
        // target.
        ZiHvtEvent zero = {};
        zero.type = ZI_EVENT_ZERO;
        zero.u.motion.period = 50;
        OvCtlTransSendEvent(&zero, g_currentApp);
        g_motionPending = 0;
    }

    // The UI layer is not told again when the exe is unchanged and no notice is pending. Targets
    // in the server's own process are not announced, and g_notifyUi is cleared only after the call
    // was made.
    if (!(g_currentApp && target && SameExe(g_currentApp, target) && g_notifyUi == 0)) {
        if (target && target->openData.pid != ownPid) {
            g_uiApp = target;
            if (g_ui.OvUiSetAppHdl) {
                g_ui.OvUiSetAppHdl(target);
                g_notifyUi = 0;
            }
        }
    }

    g_uiApp = target;
    g_currentApp = target;
    LogNewTarget(target);
    return target;
}
