// One real run: a key sent through the system's SendInput reaches the foreground window.
#include <gtest/gtest.h>
#include <vector>
#include "stahost.h"
#include "uiseams/uiseams.h"

namespace {

std::vector<WPARAM> g_keys;

LRESULT CALLBACK KeyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP) g_keys.push_back(message == WM_KEYDOWN ? wParam : wParam | 0x10000);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(SystemSeams, SendInputKeyReachesTheForegroundWindow) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = KeyWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SeamsKeyWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Keys", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    SetForegroundWindow(window);
    SetFocus(window);
    comhost::PumpMessages(200, [&] { return GetForegroundWindow() == window; });
    ASSERT_EQ(window, GetForegroundWindow());

    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = 'K';
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    EXPECT_EQ(2u, uiseams::Ui().SendInput(2, press, sizeof(INPUT)));
    EXPECT_TRUE(comhost::PumpMessages(3000, [] { return g_keys.size() >= 2; }));
    EXPECT_EQ((std::vector<WPARAM>{'K', 'K' | 0x10000}), g_keys);
    DestroyWindow(window);
}

}  // namespace
