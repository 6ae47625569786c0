// The window-message transport: a hidden driver window that applications find by its
// class, registered messages for commands and events, and the eight entry points.
#include <windows.h>
#include <string.h>
#include <wchar.h>
#include "ovtranslayer.h"
#include "vwmprotocol.h"
#include "vwmservice.h"
#include "vwmstate.h"
#include "vwmtexts.h"

namespace vwm {

// Runs the transport from start to end around one hidden window. OvTransInit copies the server's
// function table, registers the messages, creates the window, starts the RPC listener and then
// calls for waiting applications; a failure of the last two steps is undone by OvTransTerm. In
// between, DriverWindowProc takes requests and sync packets from applications, and
// OvTransSendEvent carries motion, buttons and zero to one application's window. The sync and RPC
// code share g_state and g_ctl, so these are filled before the listener starts, and the listener
// stops before the window goes.
HMODULE g_module;
DriverState g_state;
OvCtlFunctionTable g_ctl;

// A text missing from the string table is logged as two line breaks, so the log still shows that
// something happened.
void Log(UINT id) {
    if (!g_ctl.OvCtlLog) return;
    wchar_t text[256];
    if (LoadStringW(g_module, id, text, 256) <= 0) wcscpy(text, L"\n\n");
    g_ctl.OvCtlLog(text);
}

}  // namespace vwm

using namespace vwm;

namespace {

OvDriverVersion g_version;
// Tells OvTransTerm whether there is a class of ours to unregister.
bool g_classRegistered;
// Keeps OvTransTerm from running inside itself: its DestroyWindow sends WM_DESTROY to
// DriverWindowProc, which would call it again. OvTransInit clears it for a new start.
bool g_terminating;

void ConnectApp(HWND app) {
    Log(VWM_TXT_APP_WINDOW);
    // The driver's own window is turned away, or the driver would become its own application.
    if (app == g_state.window || !g_ctl.OvCtlOpen) return;
    wchar_t title[261] = {};
    if (GetWindowTextW(app, title, 261) <= 0 || !title[0]) wcscpy(title, L"Unknown");
    title[260] = 0;
    // The process id and the program name stay zero here; OvCtlOpen reads them after
    // OvFillRequestExeName has run.
    OvOpenRequest request = {};
    request.hWnd = app;
    request.rawMotion = 1;   // this transport scales motion itself
    uint32_t error = 0;
    OvAppHdl* hdl = g_ctl.OvCtlOpen(title, OV_OPEN_MODE_DEFAULT, &request, OV_PROTOCOL_WINDOW_MESSAGES, &error);
    if (!hdl || error != 0) Log(VWM_TXT_OPEN_FAILED);
}

void AnswerDeviceType(HWND app) {
    OvDeviceInfo info = {};
    if (g_ctl.OvCtlGetDeviceInfo) g_ctl.OvCtlGetDeviceInfo(&info);
    // Type 28 is reported as 18. As 18 is not among the three types below, its orientation goes
    // out as 0.
    int32_t type = info.type == 28 ? 18 : info.type;
    int32_t extra = (type == 13 || type == 21 || type == 27) ? info.orientation : 0;
    PostMessageW(app, g_state.commandMsg, VWM_CMD_DEVICE_TYPE, (LPARAM)VwmDeviceTypeLParam(type, extra));
}

void AnswerDevicePort(HWND app) {
    OvDeviceInfo info = {};
    if (g_ctl.OvCtlGetDeviceInfo) g_ctl.OvCtlGetDeviceInfo(&info);
    // Terminates the name whatever was written into it, so the comparisons stop inside the array.
    info.port[127] = 0;
    // Remains the answer unless the name is exactly "USB" or starts with "COM" and a digit: "COM3"
    // gives VwmSerialPort(3), while "COM" alone keeps this value.
    int32_t value = VWM_PORT_OTHER;
    if (wcscmp(info.port, L"USB") == 0) {
        value = VWM_PORT_USB;
    } else if (wcsncmp(info.port, L"COM", 3) == 0 && info.port[3] >= L'0' && info.port[3] <= L'9') {
        value = VwmSerialPort(info.port[3] - L'0');   // one digit only: "COM12" reports 1
    }
    PostMessageW(app, g_state.commandMsg, VWM_CMD_DEVICE_PORT, (LPARAM)value);
}

// A show of 0 hides the controls and any other value shows them; without a UI table the request is
// dropped.
void SetUiMode(LPARAM show) {
    OvUiTable* ui = nullptr;
    if (g_ctl.OvCtlGetUiTable) g_ctl.OvCtlGetUiTable(&ui);
    if (ui && ui->OvUiSetMode) ui->OvUiSetMode(show ? ZI_UI_ALL_CONTROLS : ZI_UI_NO_CONTROLS);
}

void Command(WPARAM w, LPARAM l) {
    // The low word alone selects the command. For the requests that need an answer, lParam is the
    // window to answer to.
    switch (LOWORD(w)) {
    case VWM_CMD_APP_WINDOW:
        ConnectApp((HWND)l);
        break;
    case VWM_CMD_BEEP:
        Log(VWM_TXT_BEEP);
        if (g_ctl.OvCtlBeep && g_ctl.OvCtlBeep("Cc") != 0) Log(VWM_TXT_BEEP_FAILED);
        break;
    case VWM_CMD_APP_STARTS:
        Log(VWM_TXT_APP_STARTS);
        break;
    case VWM_CMD_SET_UI_MODE:
        SetUiMode(l);
        break;
    case VWM_CMD_GET_DEVICE_TYPE:
        AnswerDeviceType((HWND)l);
        break;
    case VWM_CMD_GET_DEVICE_PORT:
        AnswerDevicePort((HWND)l);
        break;
    default:
        break;
    }
}

LRESULT CALLBACK DriverWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_DESTROY || msg == WM_CLOSE) {
        // True while OvTransTerm is not yet at work. For a WM_DESTROY the handle is cleared first,
        // so that OvTransTerm does not destroy the window a second time.
        if (!g_terminating) {
            // The window goes away: the transport ends with it.
            if (msg == WM_DESTROY) g_state.window = nullptr;
            OvTransTerm();
            // OvTransTerm has destroyed the window already; the default handling of WM_CLOSE would
            // try to destroy it again.
            if (msg == WM_CLOSE) return 0;
        }
    } else if (msg != 0 && msg == g_state.commandMsg) {
        Command(w, l);
    } else {
        LRESULT result = 0;
        if (HandleSyncMessage(msg, w, l, &result)) return result;
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

// Windows gives each process that registers the same name the same number, which is how driver and
// applications agree on them. The first failure stops the loop and leaves the later numbers as
// they were.
bool RegisterMessages() {
    struct Item { UINT* id; const wchar_t* name; UINT failText; };
    const Item items[] = {
        {&g_state.commandMsg, VWM_MSG_COMMAND, VWM_TXT_NO_COMMAND_MSG},
        {&g_state.motionMsg, VWM_MSG_MOTION, VWM_TXT_NO_MOTION_MSG},
        {&g_state.pressMsg, VWM_MSG_BUTTON_PRESS, VWM_TXT_NO_PRESS_MSG},
        {&g_state.releaseMsg, VWM_MSG_BUTTON_RELEASE, VWM_TXT_NO_RELEASE_MSG},
        {&g_state.syncCommandMsg, VWM_MSG_SYNC_COMMAND, VWM_TXT_NO_SYNC_COMMAND_MSG},
        {&g_state.syncGetMsg, VWM_MSG_SYNC_GET, VWM_TXT_NO_SYNC_GET_MSG},
        {&g_state.syncSetMsg, VWM_MSG_SYNC_SET, VWM_TXT_NO_SYNC_SET_MSG},
    };
    for (const Item& item : items) {
        *item.id = RegisterWindowMessageW(item.name);
        if (*item.id == 0) {
            Log(item.failText);
            Log(VWM_TXT_REGISTER_FAILED);
            return false;
        }
    }
    return true;
}

bool CreateDriverWindow() {
    // Class names are private to a process, so RegisterClassW would not notice another driver; a
    // window of this class on the desktop does show one.
    if (FindWindowW(VWM_WINDOW_CLASS, nullptr)) {
        Log(VWM_TXT_WINDOW_EXISTS);
        return false;
    }
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = DriverWindowProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = VWM_WINDOW_CLASS;
    if (!RegisterClassW(&wc)) {
        Log(VWM_TXT_CLASS_EXISTS);
        return false;
    }
    g_classRegistered = true;
    // Without WS_VISIBLE the window stays hidden, yet it is top-level, so applications can find it
    // and broadcasts reach it. DriverWindowProc already runs during this call, before
    // g_state.window is set.
    g_state.window = CreateWindowExW(0, VWM_WINDOW_CLASS, VWM_WINDOW_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 1,
                                     1, 10, 10, nullptr, nullptr, g_module, nullptr);
    return g_state.window != nullptr;
}

// Sends one message per set bit, lowest first, and presses before releases: pressed = 5 posts
// buttons 0 and 2. The bits are cleared in the caller's event, so sending the same event again
// posts no buttons. The loop test also keeps 0 away from __builtin_ctz, which is undefined for it.
void SendButtons(HWND app, ZiHvtEvent* e) {
    uint32_t& pressed = e->u.motion.buttonsPressed;
    while (pressed) {
        uint32_t n = (uint32_t)__builtin_ctz(pressed);
        pressed &= ~(1u << n);
        PostMessageW(app, g_state.pressMsg, n, (LPARAM)(int32_t)VwmButtonPressLParam(n));
    }
    uint32_t& released = e->u.motion.buttonsReleased;
    while (released) {
        uint32_t n = (uint32_t)__builtin_ctz(released);
        released &= ~(1u << n);
        PostMessageW(app, g_state.releaseMsg, n, 0);
    }
}

// The negative of INT32_MIN does not fit into 32 bits, so it becomes INT32_MAX.
int32_t Negate(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }

void SendMotion(HWND app, const ZiHvtEvent* e) {
    const ZiMotionData& m = e->u.motion;
    int32_t v[6] = {m.tx, m.ty, Negate(m.tz), m.rx, m.ry, Negate(m.rz)};
    // The RPC side reads these full 32-bit values, whereas the message carries three axes packed
    // into each word.
    for (int i = 0; i < 6; ++i) g_state.motion[i] = v[i];
    uint32_t w = VwmPackTriple(v[0], v[1], v[2]);
    uint32_t l = VwmPackTriple(v[3], v[4], v[5]);
    PostMessageW(app, g_state.motionMsg, (WPARAM)w, (LPARAM)(int32_t)l);
}

// Sends and waits where SendMotion posts. The stored motion is zeroed first, so RPC readers see
// rest even while a window is slow to answer. The three programs named below get the zero six
// times, which can take up to 6 x 500 = 3000 ms.
void SendZero(const OvAppHdl* app) {
    for (int i = 0; i < 6; ++i) g_state.motion[i] = 0;
    wchar_t exe[OV_EXE_NAME_BYTES + 1] = {};
    char name[OV_EXE_NAME_BYTES + 1] = {};
    memcpy(name, app->openData.exeName, OV_EXE_NAME_BYTES);
    MultiByteToWideChar(CP_ACP, 0, name, -1, exe, OV_EXE_NAME_BYTES + 1);
    // Makes the comparison independent of case: "cnext.exe" matches too.
    CharUpperW(exe);
    int count = (wcscmp(exe, L"CNEXT.EXE") == 0 || wcscmp(exe, L"DELMIA.EXE") == 0 || wcscmp(exe, L"DMU.EXE") == 0)
                    ? 6 : 1;
    for (int i = 0; i < count; ++i) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(app->openData.hWnd, g_state.motionMsg, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                            kSendTimeoutMs, &result);
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" {

HANDLE OVAPI OvTransInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                         const wchar_t* const* cmdLine, uint32_t* initData, uint32_t* retValue) {
    (void)cmdLine;
    (void)initData;
    uint32_t dummy;
    // Later code can write the result without a test. It stays 1 until the very end, and since the
    // returned handle is null in all cases, this value alone tells success from failure.
    if (!retValue) retValue = &dummy;
    *retValue = 1;
    if (!table) return nullptr;
    // Comes before everything else because the steps below log through this copy.
    g_ctl = *table;
    if (version) g_version = *version;
    g_terminating = false;
    if (!RegisterMessages()) return nullptr;
    Log(VWM_TXT_REGISTERED);
    if (!CreateDriverWindow()) {
        Log(VWM_TXT_NO_WINDOW);
        return nullptr;
    }
    Log(VWM_TXT_WINDOW_OPENED);
    // The server unloads a transport that failed: the window and the listener must not
    // outlive the library.
    if (!StartRpc()) {
        Log(VWM_TXT_NO_RPC);
        OvTransTerm();
        return nullptr;
    }
    // Applications that were waiting for a driver connect again.
    if (!PostMessageW(HWND_BROADCAST, g_state.commandMsg, VWM_CMD_REREGISTER, 0)) {
        Log(VWM_TXT_NO_BROADCAST);
        OvTransTerm();
        return nullptr;
    }
    // Session 0 and the -1 of a failed query are both logged as not being Terminal Services.
    if (g_ctl.OvCtlLog)
        g_ctl.OvCtlLog(QuerySessionNumber() > 0 ? L"vwmtrans.dll:OvTransInit:  Terminal Services Environment\n"
                                                : L"vwmtrans.dll:OvTransInit:  NOT Terminal Services Environment\n");
    *retValue = 0;
    return nullptr;
}

void OVAPI OvTransTerm(void) {
    if (g_terminating) return;
    g_terminating = true;
    // The listener ends before anything it reads goes away.
    StopRpc();
    // Must run on the thread that created the window. The handle is null when WM_DESTROY led here.
    if (g_state.window) DestroyWindow(g_state.window);
    g_state.window = nullptr;
    // Comes after the window is gone, since Windows does not unregister a class that still has
    // windows.
    if (g_classRegistered) UnregisterClassW(VWM_WINDOW_CLASS, g_module);
    g_classRegistered = false;
}

int32_t OVAPI OvTransServiceRequest(void) { return 0; }

// Returns 0 in every case, so the caller cannot tell whether anything was sent. One kind of data
// goes out per event: the button masks of a motion event are not looked at.
int32_t OVAPI OvTransSendEvent(OvAppHdl* app, ZiHvtEvent* event) {
    if (!app || !event) return 0;
    HWND target = app->openData.hWnd;
    switch (event->type) {
    case ZI_EVENT_BUTTON:
        SendButtons(target, event);
        break;
    case ZI_EVENT_MOTION:
        SendMotion(target, event);
        break;
    case ZI_EVENT_ZERO:
        SendZero(app);
        break;
    default:
        break;   // not carried on this channel
    }
    return 0;
}

int32_t OVAPI OvTransIsValidHdl(OvAppHdl* app) {
    (void)app;
    return 1;
}

int32_t OVAPI OvTransCloseHdl(OvAppHdl* app) {
    (void)app;
    // The transport keeps nothing per application, so there is nothing to release.
    return 0;
}

int32_t OVAPI OvTransGetInfo(OvTransRecord* record) {
    if (!record) return 0;
    record->protocol = OV_PROTOCOL_WINDOW_MESSAGES;
    record->transClass = 2;
    // One bit per event type: OvCtlOpen tests this mask with 1u << ZI_EVENT_MOTION, together with
    // transClass, to choose companion transports.
    record->eventMask = 0x76;
    if (record->description) {
        if (LoadStringW(g_module, VWM_TXT_DESCRIPTION, record->description, OV_TRANS_DESCRIPTION_CHARS) <= 0)
            wcscpy(record->description, L"Windows Messaging");
    }
    return 0;
}

int32_t OVAPI OvTransSendSync(ZiSyncPacket* packet, OvAppHdl* app) { return SendSync(packet, app); }

}  // extern "C"
