// A stand-in for the driver's end of the window-message protocol, for the tests of the
// plug-ins' driver link. It owns the driver window with the seven registered messages,
// writes every message it receives (and every answer it gives) to a log, answers the
// client's requests from a script with delays, drops and a hung send, and on command
// over a named pipe posts motion, buttons and sync messages, sends sync packets, makes
// its window again and broadcasts the driver's start. Like the transport it serves the
// local RPC interface on the plain endpoint, answering the motion from the script.
//
//   fakedriver.exe SCRIPT LOG PIPE
//
// The script is an ini file, read again at every use (section [driver]; defaults in
// brackets): broadcast_at_start [0], device_type [29], device_value [0], port [0] (the
// port reply: 0 USB, (n << 16) | 1 serial port n, -1 other), functions [0],
// function.N ("id,name" of function N), version [196608], scale [1.0], filter.N [1 1 0
// for N = 1 2 3], hash [0] (the hash the fake puts into its sync messages),
// hang_copydata [0] (ms the window holds a WM_COPYDATA before answering),
// copydata_result [1], and for each answer kind K of device_type, port, count,
// function, version, scale, filter: delay.K (ms) and drop.K (1: no answer); the
// function answers also take delay.function.N and drop.function.N. The local RPC
// interface of the transport (vwmrpc.idl, the plain endpoint) is served unless rpc [1] is
// 0 when the fake starts (then every call of a client fails): rpc_motion ["0 0 0 0 0 0"]
// is what procedure 3 answers (unless the pipe command "sample" set it), and rpc_fail
// [0] makes it raise an RPC error instead.
//
// Log lines: "in CommandEvent CODE LPARAM", "in SyncGetEvent|SyncSetEvent|
// SyncCommandEvent hash=H item=I l=LPARAM", "in copydata from=HWND tag=N hex=BYTES",
// other registered messages "in NAME WPARAM LPARAM", RPC calls "in rpc PROCEDURE" (the
// motion call then also "rpc motion V1 .. V6" with what it answered); answers as
// "out ...". Window handles and parameters are decimal.
//
// Pipe commands (answer "ok ..." or "error ..."):
//   motion TX TY TZ RX RY RZ [COUNT]   MotionEvent to the client, packed as sent
//   motionraw WPARAM LPARAM [COUNT]
//   postwin HWND MESSAGE WPARAM LPARAM a window message posted to any window
//   sample V1 .. V6                    what procedure 3 answers from now on, in place
//                                      of the script's rpc_motion
//   press N | release N
//   post NAME WPARAM LPARAM            one of the seven messages to the client
//   sync ITEM LPARAM                   SyncSetEvent with the script's hash
//   copydata [foreign] [tag=N] [cb=N] HEX   a sync packet sent to the client, from the
//                                      driver window (or from another window); cb
//                                      smaller than the bytes given sends fewer
//   recreate                           destroys the window and makes it again
//   broadcast                          CommandEvent 27704 to every top-level window
//   client                             ok HWND of the registered client (0: none)
//   window                             ok HWND of the driver window
//   quit
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sstream>
#include <string>
#include <vector>
#include "appendwhole.h"
#include "rpcstubs.h"
#include "tvtest.h"
#include "vwmprotocol.h"
#include "vwmrpc.h"

namespace {

std::wstring g_script;
HANDLE g_log = INVALID_HANDLE_VALUE;
CRITICAL_SECTION g_logLock;
HWND g_window;
HWND g_foreign;              // a second window, the sender of "foreign" packets
// The motion sample the pipe set: written on the window thread, read on the RPC
// runtime's threads.
SRWLOCK g_sampleLock = SRWLOCK_INIT;
bool g_sampleSet = false;
short g_sample[6];
HWND volatile g_client;      // the last window that registered
HANDLE g_timers;
DWORD g_windowThread;

struct Messages {
    UINT command, motion, press, release, syncCommand, syncGet, syncSet;
} g_msg;

const UINT kRunCommand = WM_APP + 1;   // a pipe command to run on the window thread

std::string Num(long long v) { return std::to_string(v); }
std::string Win(HWND h) { return Num((long long)(LONG_PTR)h); }

void Log(const std::string& line) {
    EnterCriticalSection(&g_logLock);
    std::string text = line + "\n";
    AppendWhole(g_log, text.data(), (DWORD)text.size());
    LeaveCriticalSection(&g_logLock);
}

int ScriptInt(const std::wstring& key, int fallback) {
    return (int)GetPrivateProfileIntW(L"driver", key.c_str(), fallback, g_script.c_str());
}

std::wstring ScriptText(const std::wstring& key, const std::wstring& fallback) {
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(L"driver", key.c_str(), fallback.c_str(), buffer, 1024, g_script.c_str());
    return buffer;
}

std::string Hex(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) s += digits[bytes[i] >> 4], s += digits[bytes[i] & 15];
    return s;
}

bool FromHex(const std::string& hex, std::vector<uint8_t>* out) {
    if (hex.size() % 2) return false;
    out->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        std::string two = hex.substr(i, 2);
        long v = strtol(two.c_str(), &end, 16);
        if (*end) return false;
        out->push_back((uint8_t)v);
    }
    return true;
}

const char* NameOf(UINT m) {
    if (m == g_msg.command) return "CommandEvent";
    if (m == g_msg.motion) return "MotionEvent";
    if (m == g_msg.press) return "ButtonPressEvent";
    if (m == g_msg.release) return "ButtonReleaseEvent";
    if (m == g_msg.syncCommand) return "SyncCommandEvent";
    if (m == g_msg.syncGet) return "SyncGetEvent";
    if (m == g_msg.syncSet) return "SyncSetEvent";
    return nullptr;
}

UINT IdOf(const std::string& name) {
    const UINT ids[] = {g_msg.command, g_msg.motion, g_msg.press, g_msg.release,
                        g_msg.syncCommand, g_msg.syncGet, g_msg.syncSet};
    for (UINT id : ids)
        if (name == NameOf(id)) return id;
    return 0;
}

std::string Describe(UINT m, WPARAM w, LPARAM l) {
    std::string name = NameOf(m);
    if (m == g_msg.syncCommand || m == g_msg.syncGet || m == g_msg.syncSet)
        return name + " hash=" + Num((w >> 16) & 0xFFFF) + " item=" + Num(w & 0xFFFF) + " l=" + Num((long long)l);
    return name + " " + Num((long long)w) + " " + Num((long long)l);
}

// ---------------------------------------------------------------------------------
// Answers: at once on the window thread, or later from a timer-queue thread.

struct Answer {
    HWND target;
    UINT message;      // WM_COPYDATA: sent with `packet`, else posted
    WPARAM wParam;
    LPARAM lParam;
    std::vector<uint8_t> packet;
};

void Deliver(const Answer& a) {
    if (a.message == WM_COPYDATA) {
        COPYDATASTRUCT cds = {VWM_COPYDATA_SYNC, (DWORD)a.packet.size(), (void*)a.packet.data()};
        DWORD_PTR result = 0;
        LRESULT sent = SendMessageTimeoutW(a.target, WM_COPYDATA, (WPARAM)g_window, (LPARAM)&cds,
                                           SMTO_NORMAL | SMTO_ABORTIFHUNG, 500, &result);
        Log("out copydata to=" + Win(a.target) + " hex=" + Hex(a.packet.data(), a.packet.size()) + " result=" +
            Num(sent ? (long long)result : -1));
        return;
    }
    PostMessageW(a.target, a.message, a.wParam, a.lParam);
    Log("out " + Describe(a.message, a.wParam, a.lParam) + " to=" + Win(a.target));
}

VOID CALLBACK DeliverLater(PVOID p, BOOLEAN) {
    Answer* a = static_cast<Answer*>(p);
    Deliver(*a);
    delete a;
}

// Answers of kind `kind` (and of its `index`, for the function answers) unless dropped.
void Schedule(const Answer& a, const std::wstring& kind, int index = 0) {
    std::wstring own = index ? kind + L"." + std::to_wstring(index) : kind;
    if (ScriptInt(L"drop." + kind, 0) || (index && ScriptInt(L"drop." + own, 0))) {
        Log("drop " + std::string(own.begin(), own.end()));
        return;
    }
    int delay = ScriptInt(L"delay." + kind, 0);
    if (index) delay = ScriptInt(L"delay." + own, delay);
    if (delay <= 0) {
        Deliver(a);
        return;
    }
    Answer* later = new Answer(a);
    HANDLE timer = nullptr;
    if (!CreateTimerQueueTimer(&timer, g_timers, DeliverLater, later, (DWORD)delay, 0, WT_EXECUTEONLYONCE)) delete later;
}

WPARAM SyncW(int item) { return (WPARAM)VwmSyncWParam(ScriptInt(L"hash", 0), (uint32_t)item); }

LPARAM Halves(int high, int low) { return (LPARAM)(LONG)VwmPack16(high, low); }

void AnswerGet(WPARAM w, LPARAM l) {
    const int item = (int)(w & 0xFFFF);
    HWND client = g_client;
    if (!client) return;
    Answer a = {client, g_msg.syncSet, SyncW(item), 0, {}};
    if (item == 1) {
        a.lParam = (LPARAM)ScriptInt(L"version", 196608);
        Schedule(a, L"version");
    } else if (item == 4) {
        a.lParam = (LPARAM)ScriptInt(L"functions", 0);
        Schedule(a, L"count");
    } else if (item == 5) {
        const int index = (int)(l & 0xFFFF);
        std::wstring entry = ScriptText(L"function." + std::to_wstring(index), L"");
        size_t comma = entry.find(L',');
        int32_t id = (int32_t)_wtoi(entry.c_str());
        std::wstring name = comma == std::wstring::npos ? L"" : entry.substr(comma + 1);
        std::vector<uint8_t> p(24 + 2 * (name.size() + 1), 0);
        const int32_t head[6] = {(int32_t)p.size(), ScriptInt(L"hash", 0), 3, 5, index, id};
        memcpy(p.data(), head, sizeof head);
        memcpy(p.data() + 24, name.data(), 2 * name.size());
        a.message = WM_COPYDATA;
        a.packet = p;
        Schedule(a, L"function", index);
    } else if (item == 11) {
        const int filter = (int)(l & 0xFFFF);
        const int defaults[4] = {0, 1, 1, 0};
        int value = ScriptInt(L"filter." + std::to_wstring(filter), filter >= 1 && filter <= 3 ? defaults[filter] : 0);
        a.lParam = Halves(value, filter);
        Schedule(a, L"filter");
    } else if (item == 14) {
        float scale = (float)_wtof(ScriptText(L"scale", L"1.0").c_str());
        DWORD bits;
        memcpy(&bits, &scale, sizeof bits);
        a.lParam = (LPARAM)(LONG)bits;
        Schedule(a, L"scale");
    }
}

void OnCommand(WPARAM w, LPARAM l) {
    switch (LOWORD(w)) {
    case VWM_CMD_APP_WINDOW:
        if ((HWND)l != g_window && IsWindow((HWND)l)) g_client = (HWND)l;
        break;
    case VWM_CMD_GET_DEVICE_TYPE: {
        Answer a = {(HWND)l, g_msg.command, VWM_CMD_DEVICE_TYPE,
                    (LPARAM)VwmDeviceTypeLParam(ScriptInt(L"device_type", 29), ScriptInt(L"device_value", 0)), {}};
        Schedule(a, L"device_type");
        break;
    }
    case VWM_CMD_GET_DEVICE_PORT: {
        const long port = wcstol(ScriptText(L"port", L"0").c_str(), nullptr, 0);
        Answer a = {(HWND)l, g_msg.command, VWM_CMD_DEVICE_PORT, (LPARAM)(int32_t)port, {}};
        Schedule(a, L"port");
        break;
    }
    default:
        break;
    }
}

LRESULT CALLBACK DriverProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    try {
        if (m == WM_COPYDATA) {
            const COPYDATASTRUCT* cds = (const COPYDATASTRUCT*)l;
            Log("in copydata from=" + Win((HWND)w) + " tag=" + Num(cds ? (long long)cds->dwData : -1) + " hex=" +
                (cds && cds->lpData ? Hex((const uint8_t*)cds->lpData, cds->cbData) : std::string()));
            int hang = ScriptInt(L"hang_copydata", 0);
            if (hang > 0) Sleep((DWORD)hang);
            return ScriptInt(L"copydata_result", 1);
        }
        if (m != 0 && NameOf(m)) {
            Log("in " + Describe(m, w, l));
            if (m == g_msg.command) OnCommand(w, l);
            else if (m == g_msg.syncGet) AnswerGet(w, l);
            return 1;
        }
    } catch (...) {
    }
    return DefWindowProcW(hwnd, m, w, l);
}

bool MakeWindow() {
    g_window = CreateWindowExW(0, VWM_WINDOW_CLASS, VWM_WINDOW_TITLE, WS_OVERLAPPEDWINDOW, 1, 1, 10, 10, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    Log("window " + Win(g_window));
    return g_window != nullptr;
}

// ---------------------------------------------------------------------------------
// The RPC interface, answered on the runtime's threads.

bool StartRpc() {
    if (!ScriptInt(L"rpc", 1)) {
        Log("rpc off");
        return true;
    }
    RPC_STATUS s = RpcServerUseProtseqEpW((RPC_WSTR)VWM_RPC_PROTOCOL_SEQUENCE, 10, (RPC_WSTR)VWM_RPC_ENDPOINT, nullptr);
    if (s == RPC_S_OK || s == RPC_S_DUPLICATE_ENDPOINT) s = RpcServerRegisterIf(VelarionRPCServerInterface_v1_0_s_ifspec, nullptr, nullptr);
    if (s == RPC_S_OK) s = RpcServerListen(1, 10, TRUE);
    Log("rpc " + (s == RPC_S_OK ? std::string("on") : "failed " + Num((long long)s)));
    return s == RPC_S_OK;
}

void StopRpc() {
    if (!ScriptInt(L"rpc", 1)) return;
    RpcMgmtStopServerListening(nullptr);
    RpcServerUnregisterIf(VelarionRPCServerInterface_v1_0_s_ifspec, nullptr, TRUE);
}

}  // namespace

extern "C" {

void __cdecl OvRpcGetMessageIds(handle_t, ULONG* motion, ULONG* press, ULONG* release, ULONG* command) {
    Log("in rpc GetMessageIds");
    *motion = g_msg.motion;
    *press = g_msg.press;
    *release = g_msg.release;
    *command = g_msg.command;
}

void __cdecl OvRpcGetDriverWindow(handle_t, LONG* window) {
    Log("in rpc GetDriverWindow");
    *window = HandleToLong(g_window);
}

void __cdecl OvRpcPostToDriver(handle_t, ULONG wParam, LONG lParam) {
    Log("in rpc PostToDriver " + Num(wParam) + " " + Num(lParam));
    PostMessageW(g_window, g_msg.command, (WPARAM)wParam, (LPARAM)lParam);
}

void __cdecl OvRpcGetMotion(handle_t, short motion[6]) {
    Log("in rpc GetMotion");
    if (ScriptInt(L"rpc_fail", 0)) RpcRaiseException(RPC_S_CALL_FAILED);
    std::wstring text = ScriptText(L"rpc_motion", L"0 0 0 0 0 0");
    std::wistringstream in(text);
    AcquireSRWLockShared(&g_sampleLock);
    const bool set = g_sampleSet;
    std::string line = "rpc motion";
    for (int i = 0; i < 6; ++i) {
        long v = 0;
        in >> v;
        motion[i] = set ? g_sample[i] : (short)v;
        line += " " + Num(motion[i]);
    }
    ReleaseSRWLockShared(&g_sampleLock);
    Log(line);
}

void* __RPC_USER MIDL_user_allocate(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }
void __RPC_USER MIDL_user_free(void* p) {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------------
// Pipe commands, run on the window thread.

long long Number(const std::string& s) { return strtoll(s.c_str(), nullptr, 0); }

std::string PostToClient(UINT m, WPARAM w, LPARAM l, int count = 1) {
    HWND client = g_client;
    if (!client) return "error no client";
    for (int i = 0; i < count; ++i) {
        if (!PostMessageW(client, m, w, l)) return "error post failed";
        Log("out " + Describe(m, w, l) + " to=" + Win(client));
    }
    return "ok";
}

std::string SendPacket(const std::vector<std::string>& args) {
    HWND client = g_client;
    if (!client) return "error no client";
    bool foreign = false;
    long long tag = VWM_COPYDATA_SYNC, cb = -1;
    std::vector<uint8_t> bytes;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "foreign") foreign = true;
        else if (a.compare(0, 4, "tag=") == 0) tag = Number(a.substr(4));
        else if (a.compare(0, 3, "cb=") == 0) cb = Number(a.substr(3));
        else if (!FromHex(a, &bytes)) return "error bad hex";
    }
    COPYDATASTRUCT cds = {(ULONG_PTR)tag, (DWORD)(cb >= 0 ? cb : (long long)bytes.size()), bytes.data()};
    if (cb > (long long)bytes.size()) return "error cb beyond the bytes";
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutW(client, WM_COPYDATA, (WPARAM)(foreign ? g_foreign : g_window), (LPARAM)&cds,
                                       SMTO_NORMAL | SMTO_ABORTIFHUNG, 5000, &result);
    Log("out copydata to=" + Win(client) + " hex=" + Hex(bytes.data(), bytes.size()) + " result=" +
        Num(sent ? (long long)result : -1));
    return sent ? "ok " + Num((long long)result) : "error send failed";
}

std::string Run(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    if (args.empty()) return "error empty command";
    const std::string& verb = args[0];
    if (verb == "motion" && (args.size() == 7 || args.size() == 8)) {
        WPARAM w = VwmPackTriple((int32_t)Number(args[1]), (int32_t)Number(args[2]), (int32_t)Number(args[3]));
        LPARAM l = (LPARAM)(int32_t)VwmPackTriple((int32_t)Number(args[4]), (int32_t)Number(args[5]),
                                                  (int32_t)Number(args[6]));
        return PostToClient(g_msg.motion, w, l, args.size() == 8 ? (int)Number(args[7]) : 1);
    }
    if (verb == "motionraw" && (args.size() == 3 || args.size() == 4))
        return PostToClient(g_msg.motion, (WPARAM)(uint32_t)Number(args[1]), (LPARAM)(int32_t)Number(args[2]),
                            args.size() == 4 ? (int)Number(args[3]) : 1);
    if (verb == "sample" && args.size() == 7) {
        AcquireSRWLockExclusive(&g_sampleLock);
        for (int i = 0; i < 6; ++i) g_sample[i] = (short)Number(args[1 + i]);
        g_sampleSet = true;
        ReleaseSRWLockExclusive(&g_sampleLock);
        return "ok";
    }
    if (verb == "postwin" && args.size() == 5) {
        const HWND target = (HWND)(LONG_PTR)Number(args[1]);
        const UINT message = (UINT)Number(args[2]);
        if (!PostMessageW(target, message, (WPARAM)Number(args[3]), (LPARAM)Number(args[4]))) return "error post failed";
        Log("out postwin " + args[1] + " " + args[2] + " " + args[3] + " " + args[4]);
        return "ok";
    }
    if ((verb == "press" || verb == "release") && args.size() == 2) {
        int n = (int)Number(args[1]);
        if (verb == "release") return PostToClient(g_msg.release, (WPARAM)n, 0);
        return PostToClient(g_msg.press, (WPARAM)n, n >= 1 ? (LPARAM)(LONG)VwmButtonPressLParam((uint32_t)n) : 0);
    }
    if (verb == "post" && args.size() == 4) {
        UINT id = IdOf(args[1]);
        if (!id) return "error unknown message " + args[1];
        return PostToClient(id, (WPARAM)Number(args[2]), (LPARAM)Number(args[3]));
    }
    if (verb == "sync" && args.size() == 3)
        return PostToClient(g_msg.syncSet, SyncW((int)Number(args[1])), (LPARAM)Number(args[2]));
    if (verb == "copydata") return SendPacket(args);
    if (verb == "recreate") {
        DestroyWindow(g_window);
        return MakeWindow() ? "ok " + Win(g_window) : "error no window";
    }
    if (verb == "broadcast") {
        Log("out broadcast");
        return PostMessageW(HWND_BROADCAST, g_msg.command, VWM_CMD_REREGISTER, 0) ? "ok" : "error broadcast failed";
    }
    if (verb == "client") return "ok " + Win(g_client);
    if (verb == "window") return "ok " + Win(g_window);
    if (verb == "quit") {
        PostQuitMessage(0);
        return "ok";
    }
    return "error unknown command " + verb;
}

// The pipe thread hands each command to the window thread and waits for its answer.
struct Job {
    std::string command, answer;
    HANDLE done;
};

std::string RunOnWindowThread(const std::string& command) {
    Job job = {command, "", CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    if (!job.done || !PostThreadMessageW(g_windowThread, kRunCommand, 0, (LPARAM)&job)) {
        if (job.done) CloseHandle(job.done);
        return "error driver thread gone";
    }
    WaitForSingleObject(job.done, INFINITE);
    CloseHandle(job.done);
    return job.answer;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        fwprintf(stderr, L"usage: fakedriver SCRIPT LOG PIPE\n");
        return 2;
    }
    g_script = argv[1];
    InitializeCriticalSection(&g_logLock);
    g_log = CreateFileW(argv[2], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_log == INVALID_HANDLE_VALUE) return 3;
    g_msg = {RegisterWindowMessageW(VWM_MSG_COMMAND), RegisterWindowMessageW(VWM_MSG_MOTION),
             RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS), RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE),
             RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND), RegisterWindowMessageW(VWM_MSG_SYNC_GET),
             RegisterWindowMessageW(VWM_MSG_SYNC_SET)};
    g_timers = CreateTimerQueue();
    g_windowThread = GetCurrentThreadId();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DriverProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = VWM_WINDOW_CLASS;
    if (!RegisterClassW(&wc) || !MakeWindow()) return 4;
    g_foreign = CreateWindowExW(0, L"STATIC", L"foreign", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!StartRpc()) return 6;
    if (!tvt::ServeCommandPipe(argv[3], &RunOnWindowThread)) return 5;
    if (ScriptInt(L"broadcast_at_start", 0)) Run("broadcast");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kRunCommand) {
            Job* job = (Job*)msg.lParam;
            try {
                job->answer = Run(job->command);
            } catch (...) {
                job->answer = "error";
            }
            SetEvent(job->done);
            continue;
        }
        DispatchMessageW(&msg);
    }
    StopRpc();
    Log("quit");
    return 0;
}
