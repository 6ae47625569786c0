// seglwindow title: a window of the class "OpenGL-Display" in a process of its own,
// with the title given. It ends at WM_CLOSE; its exit code is the number of right-button
// and mouse-move messages it received.
#include <windows.h>
#include <shellapi.h>

namespace {

int g_received = 0;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
        ++g_received;
        return 0;
    case WM_CLOSE:
        PostQuitMessage(g_received);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) return -1;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OpenGL-Display";
    RegisterClassW(&wc);
    if (!CreateWindowExW(0, wc.lpszClassName, argv[1], WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, wc.hInstance, nullptr))
        return -2;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return static_cast<int>(msg.wParam);
}
