// ziclient.exe: an application of the client calls in a process of its own, linked with
// the client input shim, the client library beside it. One line per result in <out>.
//   ziclient nodriver <out> : ZiInitialize only.
//   ziclient run <out>      : opens a connection for its window, takes the device, runs the
//       settings-sync calls, writes "ready", then reports every device event until a zero
//       event follows motion (or 20 s pass), closes and terminates.
#include <windows.h>
#include <stdio.h>
#include <string>
#include "ziapp.h"

// Runs the client library's calls from a process with its own window and writes each result as a
// text line. wmain opens the result file first, because Line writes to it without a check. Run
// then goes through the open, the device queries, SyncCalls and a message loop that turns
// notifications into events with ZiGetEvent. Exit codes are 0 for success, 1 for missing
// arguments, an unopened file or an unknown mode, 2 for failed initialisation, 3 for a failed open
// and 4 when time ran out before a zero event after motion.
static FILE* g_out;

// The flush after each line lets another process read the results, such as "ready", while this one
// is still running.
static void Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(g_out, format, args);
    va_end(args);
    fputc('\n', g_out);
    fflush(g_out);
}

static std::string Narrow(const wchar_t* text) {
    char out[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out - 1, nullptr, nullptr);
    return out;
}

static HWND MakeWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZiClientWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"ziclient", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
    if (hwnd) SetForegroundWindow(hwnd);
    return hwnd;
}

static void SyncCalls(ZiHandle h) {
    // The getters write these only after a valid answer, so a -1 in the log marks a value that was
    // not delivered.
    int32_t major = -1, minor = -1, count = -1, function = -1, value = -1;
    int rc = ZiSyncGetVersion(h, &major, &minor);
    Line("version %d %d %d", rc, major, minor);
    rc = ZiSyncGetNumberOfFunctions(h, &count);
    Line("functions %d %d", rc, count);
    wchar_t name[32] = {};
    int32_t length = 32;
    rc = ZiSyncGetFunction(h, 3, &function, name, &length);
    Line("function %d %d %s %d", rc, function, Narrow(name).c_str(), length);
    // The length counts the terminator: 4 has room for three letters. A name of six letters fails
    // here with HVT_BUFFER_TOO_SMALL and length becomes 7, while function is already stored.
    length = 4;
    rc = ZiSyncGetFunction(h, 3, &function, name, &length);
    Line("function small %d %d", rc, length);
    Line("filter set %d", ZiSyncSetFilter(h, ZI_SYNC_FILTER_DOMINANT, 1));
    rc = ZiSyncGetFilter(h, ZI_SYNC_FILTER_DOMINANT, &value);
    Line("filter %d %d", rc, value);
    Line("scale set %d", ZiSyncSetScaleTy(h, 2.5f));
    float scale = 0;
    rc = ZiSyncGetScaleTy(h, &scale);
    Line("scale %d %g", rc, scale);
    const int32_t axes[6] = {1, 2, -3, 4, 5, -6};
    Line("orientation set %d", ZiSyncSetOrientation(h, axes));
    int32_t back[6] = {};
    rc = ZiSyncGetOrientation(h, back);
    Line("orientation %d %d %d %d %d %d %d", rc, back[0], back[1], back[2], back[3], back[4], back[5]);
    Line("assignment set %d", ZiSyncSetButtonAssignment(h, 2, 5));
    rc = ZiSyncGetButtonAssignment(h, 2, &value);
    Line("assignment %d %d", rc, value);
    Line("button name %d", ZiSyncSetButtonName(h, 3, L"Fit"));
    length = 16;
    rc = ZiSyncGetAxisLabel(h, 1, name, &length);
    Line("axis label %d", rc);
    // Answered by the library itself with HVT_UNSUPPORTED; no request goes to the driver.
    Line("button state %d", ZiSyncSetButtonState(h, 1, 1));
    Line("query %d", ZiSyncSendQuery(h));
}

static int Run() {
    HWND hwnd = MakeWindow();
    int rc = ZiInitialize();
    Line("init %d", rc);
    if (rc) return 2;
    ZiOpenData open = {};
    ZiOpenWinInit(&open, hwnd);
    ZiHandle h = ZiOpen("ZiClient", -1, nullptr, 1, &open);
    Line("open %d %d", h != nullptr, HvtErrorVal);
    if (!h) return 3;
    ZiDeviceData device = {};
    rc = ZiGetDeviceInfo(h, &device);
    Line("device %d type %d buttons %d", rc, device.type, device.buttons);
    char text[ZI_NAME_BYTES] = {};
    rc = ZiGetDeviceName(h, text);
    Line("name %d %s", rc, text);
    ZiVersionInfo driver = {};
    rc = ZiGetDriverInfo(&driver);
    Line("driver %d %u.%u %s", rc, driver.major, driver.minor, driver.name);
    Line("devices %d", ZiGetNumDevices());
    Line("grab %d", ZiGrabDevice(h, 1));
    SyncCalls(h);
    Line("ready");

    bool motion = false, done = false;
    DWORD end = GetTickCount() + 20000;
    // The signed difference keeps the limit right when the tick count wraps: started at
    // 0xFFFFFFF0, end is 19984 and the difference is still 20000.
    while (!done && (int32_t)(end - GetTickCount()) > 0) {
        // Waking at least every 100 ms lets the time limit be checked even when no message
        // arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ZiEventData data;
            ZiHvtEvent e;
            ZiGetEventWinInit(&data, m.message, m.wParam, m.lParam);
            int r = ZiGetEvent(h, 0, &data, &e);
            if (r == HVT_NOT_AN_EVENT) {
                DispatchMessageW(&m);
                continue;
            }
            if (r != HVT_EVENT) {
                Line("result %d", r);
                continue;
            }
            if (e.type == ZI_EVENT_SYNC) {
                const ZiSyncPacket* p = (const ZiSyncPacket*)e.u.payload;
                Line("sync %u %u", p->opCode, p->itemCode);
                continue;
            }
            const ZiMotionData& d = e.u.motion;
            Line("event %u %d %d %d %d %d %d", e.type, d.tx, d.ty, d.tz, d.rx, d.ry, d.rz);
            if (e.type == ZI_EVENT_BUTTON) Line("pressed %d released %d", ZiButtonPressed(&e), ZiButtonReleased(&e));
            motion = motion || e.type == ZI_EVENT_MOTION;
            // Assigned, not accumulated: the inner loop empties the queue before done is tested,
            // so a motion event right behind the zero event clears it and the loop goes on.
            done = motion && e.type == ZI_EVENT_ZERO;
        }
    }
    Line("close %d", ZiClose(h));
    ZiTerminate();
    // ZiTerminate returns nothing, so its result is read from HvtErrorVal.
    Line("terminate %d", HvtErrorVal);
    DestroyWindow(hwnd);
    return done ? 0 : 4;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 1;
    g_out = _wfopen(argv[2], L"w");
    if (!g_out) return 1;
    std::wstring mode = argv[1];
    int rc = 1;
    if (mode == L"nodriver") {
        Line("init %d", ZiInitialize());
        rc = 0;
    } else if (mode == L"run") {
        rc = Run();
    }
    fclose(g_out);
    return rc;
}
