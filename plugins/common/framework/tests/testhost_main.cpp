// A host application for the framework's whole-driver test: a visible main window that
// takes the foreground, with the driver link on it in a process of its own. Every call
// the link makes into its device half is written to the log, one line each.
//
//   kvotesthost.exe LOG
//
// It runs until its main window is closed.
#include <windows.h>
#include "testlink.h"

HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

namespace {

HANDLE g_log = INVALID_HANDLE_VALUE;

void Append(const std::string& line)
{
    std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(g_log, text.data(), (DWORD)text.size(), &written, NULL);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    g_log = ::CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, NULL);
    if (g_log == INVALID_HANDLE_VALUE)
        return 3;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"TarnvikFrameworkTestHost";
    ::RegisterClassW(&wc);
    HWND main = ::CreateWindowExW(0, wc.lpszClassName, L"Framework test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  50, 50, 300, 200, NULL, NULL, wc.hInstance, NULL);
    if (main == NULL)
        return 4;
    ::SetForegroundWindow(main);
    RecordingLink link;
    if (!link.Connect(::GetModuleHandleW(NULL), main, NULL))
        return 5;
    Append("connect");
    size_t written = 0;
    ::SetTimer(main, 1, 100, NULL);   // the log is written at least this often
    MSG msg;
    while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
        ::DispatchMessageW(&msg);
        for (; written < link.calls.size(); ++written) {
            Append(link.calls[written]);
            if (link.calls[written] == "NotifyConnected")
                Append("type " + std::to_string(link.GetDeviceInfo().GetDeviceType()));
        }
    }
    link.Disconnect();
    Append("end");
    return 0;
}
