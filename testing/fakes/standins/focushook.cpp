// Stand-in of the suite's focus-hook library: a WH_CALLWNDPROCRET hook procedure that
// tells the driver window when a window gains the focus or is activated.
#include <windows.h>

extern "C" LRESULT CALLBACK FocusHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam) {
        const CWPRETSTRUCT* call = (const CWPRETSTRUCT*)lParam;
        if (call->message == WM_SETFOCUS || (call->message == WM_ACTIVATE && LOWORD(call->wParam) != WA_INACTIVE)) {
            static UINT message = RegisterWindowMessageW(L"HovantaFocusHook");
            HWND driver = FindWindowW(L"Hovanta Driver Class", nullptr);
            if (driver && message) PostMessageW(driver, message, 0, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
