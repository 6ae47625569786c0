// The hidden driver window, its registered messages, and what a second start forwards
// to the running server.
#include "srv.h"

const wchar_t kDriverClass[] = L"Hovanta Driver Class";
const wchar_t kDriverTitle[] = L"Hovanta Driver Window";
UINT g_msgShutdown, g_msgGuiState, g_msgFocusHook;

// A second start never waits on a hung server for longer than this per request.
static const UINT kSendTimeoutMs = 5000;

bool OvCreateDriverWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OvDriverWndProc;
    wc.hInstance = g_instance;
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kDriverClass;
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, kDriverClass, kDriverTitle, WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr,
                             g_instance, nullptr);
    return w != nullptr;
}

bool OvRegisterMessages() {
    g_msgShutdown = RegisterWindowMessageW(L"HovantaShutdown");
    if (!g_msgShutdown) return false;
    g_msgGuiState = RegisterWindowMessageW(L"HovantaChangeGUIState");
    if (!g_msgGuiState) return false;
    g_msgFocusHook = RegisterWindowMessageW(L"HovantaFocusHook");
    return g_msgFocusHook != 0;
}

void OvDestroyDriverWindow() {
    HWND w = FindWindowW(kDriverClass, nullptr);
    if (w) DestroyWindow(w);
    OvLogId(93);
}

bool OvIsDriverRunning() { return FindWindowW(kDriverClass, nullptr) != nullptr; }

int OvSendShutdown() {
    UINT msg = RegisterWindowMessageW(L"HovantaShutdown");
    if (!msg) {
        OvLocaleBox(7);
        return -4;
    }
    HWND w = FindWindowW(kDriverClass, nullptr);
    if (!w) return 0;
    for (int i = 0; i < 5 && w; ++i) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(w, msg, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &result);
        Sleep(1000);
        w = FindWindowW(kDriverClass, nullptr);
    }
    if (w) {
        OvLocaleBox(7);
        DestroyWindow(w);
        return -5;
    }
    return 0;
}

int OvSendGuiState(bool show) {
    UINT msg = RegisterWindowMessageW(L"HovantaChangeGUIState");
    if (!msg) {
        OvLocaleBox(1410);
        return -4;
    }
    HWND w = FindWindowW(kDriverClass, nullptr);
    if (w) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(w, msg, show ? 1 : 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &result);
    }
    return 0;
}

LRESULT CALLBACK OvDriverWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != 0) {
        if (msg == g_msgFocusHook) {
            OvArbitrate();
            return 0;
        }
        if (msg == g_msgShutdown) {
            OvLogId(174);
            g_quitFlag = 1;
            OvUiLayerEnd();
            // The request may have come inside a modal loop (a dialog or a prompt of the
            // UI layer), which would keep the thread from the main loop: the quit
            // message ends such loops; the main loop takes it too.
            PostQuitMessage(0);
            return 0;
        }
        if (msg == g_msgGuiState) {
            OvLogId(199, wParam ? L"On" : L"Off");
            OvUiSetModeIfBound(wParam ? -1 : 0);
            return 0;
        }
    }
    switch (msg) {
    case WM_DESTROY: g_quitFlag = 1; OvLogId(179); break;
    case WM_CLOSE: g_quitFlag = 1; OvLogId(178); break;
    case WM_QUERYENDSESSION: g_quitFlag = 1; OvLogId(175); break;
    case WM_QUIT: g_quitFlag = 1; OvLogId(177); break;
    case WM_ENDSESSION: g_quitFlag = 1; OvLogId(176); break;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
