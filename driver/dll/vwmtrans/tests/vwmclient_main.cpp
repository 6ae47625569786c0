// vwmclient.exe: an application of the window-message protocol in a process of its own.
//   vwmclient read <result file> <motions> : registers its window with the driver window,
//       asks for the device type and port, and writes one line per message it receives
//       ("motion x y z rx ry rz", "press n l", "release n", "command w l") until <motions>
//       motion messages arrived (or 20 s); with 0, until a zero motion message.
//   vwmclient front <result file> <motions> : the same with a visible foreground window.
//   vwmclient hang <result file> <seconds> : registers, then stops pumping messages.
#include <windows.h>
#include <stdio.h>
#include <string>
#include "vwmprotocol.h"

static FILE* g_out;
static UINT g_command, g_motion, g_press, g_release;
static int g_motions;
static bool g_zero;

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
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
        return 1;
    }
    return DefWindowProcW(h, m, w, l);
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 1;
    g_out = _wfopen(argv[2], L"w");
    if (!g_out) return 1;
    int n = _wtoi(argv[3]);
    g_command = RegisterWindowMessageW(VWM_MSG_COMMAND);
    g_motion = RegisterWindowMessageW(VWM_MSG_MOTION);
    g_press = RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS);
    g_release = RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE);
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
    if (std::wstring(argv[1]) == L"front") {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
    }
    PostMessageW(driver, g_command, VWM_CMD_APP_WINDOW, (LPARAM)hwnd);
    fprintf(g_out, "registered\n");
    fflush(g_out);
    if (std::wstring(argv[1]) == L"hang") {
        Sleep(n * 1000);
        fclose(g_out);
        return 0;
    }
    PostMessageW(driver, g_command, VWM_CMD_GET_DEVICE_TYPE, (LPARAM)hwnd);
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
