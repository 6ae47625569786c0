// A stand-in application for the arbitration test: one visible window of the class given
// as the first argument, brought to the front at start and whenever the named event given
// as the second argument is signalled. It runs until its window is closed or it is ended.
#include <windows.h>

static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = argv[1];
    if (!RegisterClassW(&wc)) return 3;
    HWND window = CreateWindowExW(0, argv[1], argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    if (!window) return 4;
    HANDLE front = CreateEventW(nullptr, FALSE, FALSE, argv[2]);
    SetForegroundWindow(window);
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &front, FALSE, INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) {
            SetForegroundWindow(window);
            SetFocus(window);
            continue;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return 0;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}
