// A host application for the Acrobat plug-in's whole-driver test: a visible main window
// that takes the foreground, the fake host's table over one page view, and the plug-in
// loaded through its entry and handshake. Every recorded call goes to the log, one line
// each, after "started" (or "refused" when the plug-in did not start).
//
//   fakeacrobat.exe PLUGIN LOG
//
// It runs until its main window is closed.
#include <windows.h>
#include "tvtest.h"
#include "fakeacrobat.h"

namespace {

std::wstring g_log;

void Append(const std::string& line) { tvt::AppendFileLine(g_log, line); }

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    g_log = argv[2];
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TarnvikFakeAcrobat";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, wc.lpszClassName, L"Fake Acrobat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                                300, nullptr, nullptr, wc.hInstance, nullptr);
    if (!main) return 4;
    SetForegroundWindow(main);
    fakeacro::SetCallSink(&Append);
    fakeacro::PlugIn plugin;
    const bool started = plugin.Load(argv[1], main) && plugin.Start();
    Append(started ? "started" : "refused");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    plugin.Unload();
    Append("end");
    return 0;
}
