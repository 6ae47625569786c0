#include "basetest.h"
#include <set>

namespace koftest {

namespace {

std::string Title(HWND window)
{
    if (window == nullptr)
        return "0";
    wchar_t text[128] = L"";
    GetWindowTextW(window, text, 128);
    return Narrow(text);
}

LRESULT CALLBACK LocalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // For a scroll bar control lParam is its handle; for a window's own bars it is null, which
    // Title turns into "0".
    if (message == WM_VSCROLL || message == WM_HSCROLL)
        LocalLog().push_back(Title(window) + (message == WM_VSCROLL ? " vscroll " : " hscroll ") +
                             std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) + " " +
                             Title(reinterpret_cast<HWND>(lParam)));
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Converts unit by unit, so only ASCII text comes through unchanged.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::vector<std::string>& LocalLog()
{
    static std::vector<std::string> log;
    return log;
}

HWND LocalWindow(const std::wstring& cls, const std::wstring& title, HWND parent, RECT r, DWORD style)
{
    static std::set<std::wstring> made;
    WNDCLASSW existing = {};
    // The set limits registration to the first use of a name, and the lookup with a null instance
    // finds system classes, which keep their own procedure and so log nothing here.
    if (made.insert(cls).second && !GetClassInfoW(nullptr, cls.c_str(), &existing)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = LocalProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = cls.c_str();
        RegisterClassW(&wc);
    }
    // A top-level window is shown without taking the foreground from other programs.
    DWORD base = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    HWND window = CreateWindowExW(0, cls.c_str(), title.c_str(), base | style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    // A caller passing WS_VISIBLE has the window shown by its creation instead.
    if (parent == nullptr && (style & WS_VISIBLE) == 0)
        ShowWindow(window, SW_SHOWNA);
    return window;
}

bool WaitForeground(HWND window, DWORD timeoutMs)
{
    // The check comes before the timeout test, so a timeout of 0 still looks once.
    for (DWORD waited = 0; GetForegroundWindow() != window; waited += 10) {
        if (waited >= timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

UINT InputForwarder::SendInput(UINT count, INPUT* inputs, int size)
{
    UINT sent = UiRecorder::SendInput(count, inputs, size);
    for (UINT i = 0; i < sent; ++i) {
        if (inputs[i].type != INPUT_MOUSE)
            continue;
        DWORD flags = inputs[i].mi.dwFlags;
        if (flags == (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE)) {
            // Absolute coordinates span 0 to 65535 across the primary screen: with a width of
            // 1920, dx 32768 gives 960. Later buttons in the same call use this new position.
            cursor.x = (LONG)((LONGLONG)inputs[i].mi.dx * GetSystemMetrics(SM_CXSCREEN) / 65536);
            cursor.y = (LONG)((LONGLONG)inputs[i].mi.dy * GetSystemMetrics(SM_CYSCREEN) / 65536);
            continue;
        }
        struct {
            DWORD flag;
            UINT message;
            WPARAM keys;
            bool release;
        } const buttons[] = {{MOUSEEVENTF_MIDDLEDOWN, WM_MBUTTONDOWN, MK_MBUTTON, false},
                             {MOUSEEVENTF_MIDDLEUP, WM_MBUTTONUP, 0, true},
                             {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN, MK_LBUTTON, false},
                             {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP, 0, true}};
        for (const auto& b : buttons) {
            // Flags must match exactly, so a button combined with a move in one entry is not
            // forwarded.
            if (flags != b.flag || (b.release && !forwardReleases))
                continue;
            GUITHREADINFO gui = {};
            gui.cbSize = sizeof gui;
            // Thread 0 means the foreground thread; its capture window wins even when the cursor
            // is elsewhere, so client coordinates may be negative.
            HWND target = GetGUIThreadInfo(0, &gui) && gui.hwndCapture != nullptr ? gui.hwndCapture : ::WindowFromPoint(cursor);
            if (target == nullptr || target == GetDesktopWindow())
                continue;
            POINT client = cursor;
            ScreenToClient(target, &client);
            PostMessageW(target, b.message, b.keys, MAKELPARAM(client.x, client.y));
        }
    }
    return sent;
}

}  // namespace koftest
