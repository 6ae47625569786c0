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
    HWND window = comhost::TestWindow(L"SeamsKeyWindow", KeyWindowProc, WS_POPUP | WS_VISIBLE, RECT{50, 50, 250, 150});
    ASSERT_NE(nullptr, window);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = 'K';
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // The desktop is shared with the test programs that take no lock: a window of theirs
    // may come to the front in between, so the window is brought back and the key sent
    // again (a few times at most).
    for (int attempt = 0; attempt < 3 && g_keys.size() < 2; ++attempt) {
        g_keys.clear();
        SetForegroundWindow(window);
        SetFocus(window);
        if (!comhost::PumpMessages(500, [&] { return GetForegroundWindow() == window; })) continue;
        EXPECT_EQ(2u, uiseams::Ui().SendInput(2, press, sizeof(INPUT)));
        comhost::PumpMessages(1000, [] { return g_keys.size() >= 2; });
    }
    EXPECT_EQ((std::vector<WPARAM>{'K', 'K' | 0x10000}), g_keys);
    DestroyWindow(window);
}

}  // namespace
