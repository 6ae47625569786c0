// vwmclient.exe: an application of the window-message protocol in a process of its own.
//   vwmclient read <result file> <motions> : registers its window with the driver window,
//       asks for the device type and port, and writes one line per message it receives
//       ("motion x y z rx ry rz", "press n l", "release n", "command w l") until <motions>
//       motion messages arrived (or 20 s); with 0, until a zero motion message.
//   vwmclient front <result file> <motions> : the same with a visible foreground window.
//   vwmclient hang <result file> <seconds> : registers, then stops pumping messages.
//   vwmclient copydata <result file> <packets file> : sends each line of the packets file
//       (hex bytes; "dw=<hex> " in front for another dwData) to the driver window as
//       WM_COPYDATA and writes "result <answer>" per line. Does not register.
//   vwmclient sync <result file> <script file> : registers a foreground window, waits for
//       the device-type answer, then runs the script's lines ("get|set|cmd <item> <lParam>"
//       send a sync message stamped with the name hash of this program and write the
//       answer, "copy <hex>" sends a WM_COPYDATA packet, "hash <n>" stamps n instead,
//       "wait <n>" pumps until n more posted sync messages arrived, "until <path>" writes
//       its line and pumps until that file exists (at most 20 s), "front" brings the
//       window to the front again) and writes every sync message it receives ("recv
//       set|command item=<i> hash=<h> l=<hex>", "recv copy <words of the packet>").
#include <windows.h>
#include <stdio.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "vwmprotocol.h"
#include "zisynchash.h"

static FILE* g_out;
static UINT g_command, g_motion, g_press, g_release, g_syncCommand, g_syncGet, g_syncSet;
static int g_motions, g_syncs;
static bool g_zero, g_deviceType;

static void RecordSync(const char* kind, WPARAM w, LPARAM l) {
    fprintf(g_out, "recv %s item=%u hash=%u l=%x\n", kind, (unsigned)VwmSyncItem((uint32_t)w),
            (unsigned)VwmSyncHash((uint32_t)w), (unsigned)l);
    ++g_syncs;
}

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == g_syncSet) {
        RecordSync("set", w, l);
        return 1;
    }
    if (m == g_syncCommand) {
        RecordSync("command", w, l);
        return 1;
    }
    if (m == WM_COPYDATA) {
        const COPYDATASTRUCT* cds = (const COPYDATASTRUCT*)l;
        if (cds->dwData != VWM_COPYDATA_SYNC) return 0;
        fprintf(g_out, "recv copy");
        for (DWORD i = 0; i + 4 <= cds->cbData; i += 4) fprintf(g_out, " %d", *(const int32_t*)((const char*)cds->lpData + i));
        fprintf(g_out, "\n");
        ++g_syncs;
        return 1;
    }
    if (m == g_motion) {
        int32_t x, y, z, rx, ry, rz;
        VwmUnpackTriple((uint32_t)w, &x, &y, &z);
        VwmUnpackTriple((uint32_t)l, &rx, &ry, &rz);
        fprintf(g_out, "motion %d %d %d %d %d %d\n", x, y, z, rx, ry, rz);
        ++g_motions;
        g_zero = g_zero || (w == 0 && l == 0);
        return 1;
    }
    if (m == g_press) {
        fprintf(g_out, "press %u %u\n", (unsigned)w, (unsigned)l);
        return 1;
    }
    if (m == g_release) {
        fprintf(g_out, "release %u\n", (unsigned)w);
        return 1;
    }
    if (m == g_command) {
        fprintf(g_out, "command %x %d\n", (unsigned)w, (int)l);
        g_deviceType = g_deviceType || w == VWM_CMD_DEVICE_TYPE;
        return 1;
    }
    return DefWindowProcW(h, m, w, l);
}

static void Pump(DWORD ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    fflush(g_out);
}

static std::vector<BYTE> Hex(const std::string& text) {
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back((BYTE)std::stoul(text.substr(i, 2), nullptr, 16));
    return bytes;
}

static LRESULT SendPacket(HWND driver, HWND from, ULONG_PTR dwData, std::vector<BYTE> bytes) {
    COPYDATASTRUCT cds = {dwData, (DWORD)bytes.size(), bytes.empty() ? nullptr : bytes.data()};
    return SendMessageW(driver, WM_COPYDATA, (WPARAM)from, (LPARAM)&cds);
}

static int CopyData(HWND driver, HWND from, const wchar_t* packets) {
    std::ifstream in(packets);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ULONG_PTR dw = VWM_COPYDATA_SYNC;
        if (line.compare(0, 3, "dw=") == 0) {
            size_t space = line.find(' ');
            dw = std::stoul(line.substr(3, space - 3), nullptr, 16);
            line = space == std::string::npos ? "" : line.substr(space + 1);
        }
        fprintf(g_out, "result %d\n", (int)SendPacket(driver, from, dw, Hex(line)));
    }
    return 0;
}

static uint16_t OwnHash() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    return ZiSyncHash(name ? name + 1 : path, MAX_PATH);
}

static int Sync(HWND driver, HWND from, const wchar_t* script) {
    DWORD end = GetTickCount() + 10000;
    while (!g_deviceType && (int32_t)(end - GetTickCount()) > 0) Pump(20);
    if (!g_deviceType) return 5;
    uint32_t hash = OwnHash();
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string verb, arg;
        words >> verb >> arg;
        if (verb == "hash") {
            hash = (uint32_t)std::stoul(arg, nullptr, 0);
        } else if (verb == "wait") {
            int want = g_syncs + std::stoi(arg);
            end = GetTickCount() + 10000;
            while (g_syncs < want && (int32_t)(end - GetTickCount()) > 0) Pump(20);
        } else if (verb == "until") {
            std::wstring path(line.begin() + line.find(' ') + 1, line.end());
            fprintf(g_out, "%s\n", line.c_str());
            fflush(g_out);
            end = GetTickCount() + 20000;
            while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && (int32_t)(end - GetTickCount()) > 0)
                Pump(50);
            fprintf(g_out, "until -> %d\n", GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? 1 : 0);
        } else if (verb == "front") {
            ShowWindow(from, SW_SHOW);
            fprintf(g_out, "front -> %d\n", SetForegroundWindow(from) ? 1 : 0);
        } else if (verb == "copy") {
            fprintf(g_out, "copy -> %d\n", (int)SendPacket(driver, from, VWM_COPYDATA_SYNC, Hex(arg)));
        } else {
            UINT msg = verb == "get" ? g_syncGet : verb == "set" ? g_syncSet : g_syncCommand;
            std::string lparam;
            words >> lparam;
            WPARAM w = (WPARAM)VwmSyncWParam((int32_t)hash, (uint32_t)std::stoul(arg));
            LRESULT r = SendMessageW(driver, msg, w, (LPARAM)(int32_t)std::stoul(lparam, nullptr, 0));
            fprintf(g_out, "%s %s -> %d\n", verb.c_str(), arg.c_str(), (int)r);
        }
        fflush(g_out);   // posted messages wait for the next "wait"
    }
    Pump(200);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 1;
    g_out = _wfopen(argv[2], L"w");
    if (!g_out) return 1;
    std::wstring mode = argv[1];
    int n = _wtoi(argv[3]);
    g_command = RegisterWindowMessageW(VWM_MSG_COMMAND);
    g_motion = RegisterWindowMessageW(VWM_MSG_MOTION);
    g_press = RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS);
    g_release = RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE);
    g_syncCommand = RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND);
    g_syncGet = RegisterWindowMessageW(VWM_MSG_SYNC_GET);
    g_syncSet = RegisterWindowMessageW(VWM_MSG_SYNC_SET);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VwmClientWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"vwmclient", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
    HWND driver = FindWindowW(VWM_WINDOW_CLASS, nullptr);
    if (!hwnd || !driver) {
        fprintf(g_out, "no driver\n");
        fclose(g_out);
        return 2;
    }
    if (mode == L"copydata") {
        int code = CopyData(driver, hwnd, argv[3]);
        fclose(g_out);
        DestroyWindow(hwnd);
        return code;
    }
    if (mode == L"front" || mode == L"sync") {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
    }
    PostMessageW(driver, g_command, VWM_CMD_APP_WINDOW, (LPARAM)hwnd);
    fprintf(g_out, "registered\n");
    fflush(g_out);
    if (mode == L"hang") {
        Sleep(n * 1000);
        fclose(g_out);
        return 0;
    }
    PostMessageW(driver, g_command, VWM_CMD_GET_DEVICE_TYPE, (LPARAM)hwnd);
    if (mode == L"sync") {
        int code = Sync(driver, hwnd, argv[3]);
        fprintf(g_out, "done\n");
        fclose(g_out);
        DestroyWindow(hwnd);
        return code;
    }
    PostMessageW(driver, g_command, VWM_CMD_GET_DEVICE_PORT, (LPARAM)hwnd);
    DWORD end = GetTickCount() + 20000;
    while ((n ? g_motions < n : !g_zero) && (int32_t)(end - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        fflush(g_out);
    }
    fprintf(g_out, "done %d\n", g_motions);
    fclose(g_out);
    DestroyWindow(hwnd);
    return (n ? g_motions >= n : g_zero) ? 0 : 4;
}
