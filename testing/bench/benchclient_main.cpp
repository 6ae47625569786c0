// benchclient.exe: an application in a process of its own that stamps every event it
// receives, for the benchmark and the soak tests.
//   benchclient <mode> <result file> <name> [count]
// <name> names two events: "<name>.ready", set once the client is connected, and
// "<name>.stop", which ends it; the records (benchrecord.h) are then written to the
// result file. The count of events received so far is kept in the mapping
// "<name>.count". Modes:
//   h80, h80grab, h80front, h80frontgrab   a shared-memory connection (raw motion);
//                   "grab" takes the device, "front" makes the window visible and foreground
//   vwm             a window-message connection of a visible foreground window
//   base            a window that receives the baseline's posted messages (title <name>)
//   churn-h80 / churn-vwm   opens and closes connections until stopped (or [count]
//                   times) and writes "cycles <n>" as text
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "benchrecord.h"
#include "h80client.h"
#include "vwmprotocol.h"

namespace {

std::vector<bench::Record> g_records;
size_t g_lost = 0;
HANDLE g_stop = nullptr;
volatile LONG* g_received = nullptr;   // "<name>.count": events received so far
UINT g_command, g_motion, g_press, g_release;
bool g_answered = false;
int g_cycles = 0;

void Add(int32_t kind, int32_t type, const int32_t* axes, uint32_t buttons) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (g_records.size() == g_records.capacity()) {
        ++g_lost;
        return;
    }
    bench::Record r{};
    r.counter = now.QuadPart;
    r.kind = kind;
    r.type = type;
    if (axes) memcpy(r.axes, axes, sizeof r.axes);
    r.buttons = buttons;
    g_records.push_back(r);
    if (g_received) InterlockedExchange(g_received, (LONG)g_records.size());
}

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == BENCH_BASELINE_MESSAGE) {
        int32_t axes[6] = {(int32_t)w};
        Add(bench::kRecordBaseline, 0, axes, 0);
        return 0;
    }
    if (g_motion && m == g_motion) {
        int32_t a[6];
        VwmUnpackTriple((uint32_t)w, &a[0], &a[1], &a[2]);
        VwmUnpackTriple((uint32_t)l, &a[3], &a[4], &a[5]);
        Add(bench::kRecordEvent, w == 0 && l == 0 ? 4 : 2, a, 0);
        return 1;
    }
    if (g_press && (m == g_press || m == g_release)) {
        int32_t a[6] = {m == g_press ? 1 : 0};
        Add(bench::kRecordEvent, 1, a, (uint32_t)w);
        return 1;
    }
    if (g_command && m == g_command) {
        if (w == VWM_CMD_DEVICE_PORT) g_answered = true;
        return 1;
    }
    return DefWindowProcW(h, m, w, l);
}

HWND MakeWindow(const wchar_t* title, bool front) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = BENCH_BASELINE_CLASS;
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
    if (hwnd && front) {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
    }
    return hwnd;
}

// Waits for the stop event or a message; false once stopped. Messages of the window
// are dispatched; the transport's message (when given) calls onMessage instead.
template <typename F>
bool Pump(UINT message, F onMessage, DWORD timeoutMs = INFINITE) {
    DWORD w = MsgWaitForMultipleObjects(1, &g_stop, FALSE, timeoutMs, QS_ALLINPUT);
    if (w == WAIT_OBJECT_0) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (message && m.message == message) onMessage();
        else DispatchMessageW(&m);
    }
    return true;
}

bool Stopped() { return WaitForSingleObject(g_stop, 0) == WAIT_OBJECT_0; }

struct H80Connection {
    h80test::Client client;
    h80test::Ring ring;
    uint32_t handle = 0;
    UINT message = 0;
    bool Open(HWND hwnd) {
        if (!client.Connect()) return false;
        h80test::Reply open = client.Send(MMapZiOpen, h80test::OpenRequest("benchclient.exe", hwnd, 1));
        if (open.code != 1 || open.U32(0) != 0) return false;
        handle = open.U32(4);
        message = open.U32(16);
        return ring.Open((int32_t)open.U32(12));
    }
    // A request of 32-bit fields.
    static h80test::Request Fields(std::initializer_list<uint32_t> values) {
        h80test::Request r;
        r.bytes.resize(values.size() * 4);
        memcpy(r.bytes.data(), values.begin(), r.bytes.size());
        return r;
    }
    bool Grab() { return client.Send(MMapGrabDevice, Fields({handle, 1})).code == 1; }
    void Close() {
        ring.Close();
        client.Send(MMapZiClose, Fields({handle}), false);
        client.Disconnect();
    }
    void Drain() {
        h80test::Entry e;
        while (ring.Read(&e)) {
            int32_t w[12] = {};
            memcpy(w, e.payload.data(), e.payload.size() < sizeof w ? e.payload.size() : sizeof w);
            if (w[0] != H80_KIND_SYNC) Add(bench::kRecordEvent, w[0], &w[5], (uint32_t)w[2]);
        }
    }
};

void RegisterMessages() {
    g_command = RegisterWindowMessageW(VWM_MSG_COMMAND);
    g_motion = RegisterWindowMessageW(VWM_MSG_MOTION);
    g_press = RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS);
    g_release = RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE);
}

// Registers a window with the driver window and waits for the answer to a question.
bool VwmRegister(HWND hwnd) {
    HWND driver = FindWindowW(VWM_WINDOW_CLASS, nullptr);
    if (!driver) return false;
    g_answered = false;
    PostMessageW(driver, g_command, VWM_CMD_APP_WINDOW, (LPARAM)hwnd);
    PostMessageW(driver, g_command, VWM_CMD_GET_DEVICE_PORT, (LPARAM)hwnd);
    DWORD end = GetTickCount() + 10000;
    while (!g_answered && (int32_t)(end - GetTickCount()) > 0)
        if (!Pump(0, [] {}, 100) ) return false;
    return g_answered;
}

int Receive(const std::wstring& mode, HANDLE ready, const wchar_t* name) {
    g_records.reserve(1u << 19);
    bool h80 = mode.compare(0, 3, L"h80") == 0;
    bool front = mode == L"vwm" || mode.find(L"front") != std::wstring::npos;
    bool grab = mode.find(L"grab") != std::wstring::npos;
    if (mode == L"vwm") RegisterMessages();
    HWND hwnd = MakeWindow(name, front);
    if (!hwnd) return 2;
    H80Connection c;
    if (h80 && (!c.Open(hwnd) || (grab && !c.Grab()))) return 3;
    if (mode == L"vwm" && !VwmRegister(hwnd)) return 3;
    SetEvent(ready);
    while (Pump(c.message, [&] { c.Drain(); })) {
    }
    if (h80) {
        c.Drain();
        c.Close();
    }
    DestroyWindow(hwnd);
    return 0;
}

int Churn(const std::wstring& mode, HANDLE ready, const wchar_t* name, int count) {
    if (mode == L"churn-vwm") RegisterMessages();
    g_records.reserve(1000);
    SetEvent(ready);
    int cycles = 0;
    for (; (!count || cycles < count) && !Stopped(); ++cycles) {
        HWND hwnd = MakeWindow(name, false);
        if (!hwnd) return 2;
        bool ok;
        if (mode == L"churn-h80") {
            H80Connection c;
            ok = c.Open(hwnd);
            c.Close();
        } else {
            ok = VwmRegister(hwnd);
        }
        DestroyWindow(hwnd);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        if (!ok && !Stopped()) return 4;
    }
    g_cycles = cycles;
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 1;
    std::wstring mode = argv[1], name = argv[3];
    int count = argc > 4 ? _wtoi(argv[4]) : 0;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (name + L".ready").c_str());
    g_stop = CreateEventW(nullptr, TRUE, FALSE, (name + L".stop").c_str());
    if (!ready || !g_stop) return 1;
    HANDLE counter = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                       (name + L".count").c_str());
    if (counter) g_received = (volatile LONG*)MapViewOfFile(counter, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG));
    bool churn = mode.compare(0, 6, L"churn-") == 0;
    int rc = churn ? Churn(mode, ready, name.c_str(), count) : Receive(mode, ready, name.c_str());
    FILE* out = _wfopen(argv[2], L"wb");
    if (!out) return 1;
    if (churn) {
        fprintf(out, "cycles %d\n", g_cycles);
        for (auto& r : g_records) fprintf(out, "event %d %d %d %u\n", r.type, r.axes[0], r.axes[1], r.buttons);
    } else if (!g_records.empty()) {
        fwrite(g_records.data(), sizeof(bench::Record), g_records.size(), out);
    }
    fclose(out);
    return rc ? rc : (g_lost ? 5 : 0);
}
