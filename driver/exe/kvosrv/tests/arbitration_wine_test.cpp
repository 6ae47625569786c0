// The arbitration with real windows in other processes: the real server with the fake
// layers, two stand-in applications that take the foreground in turn, and device events
// that follow the foreground, scaled, with a zero to the old target.
#include "install.h"

namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

HWND WaitWindow(const wchar_t* cls, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        HWND w = FindWindowW(cls, nullptr);
        if (w) return w;
        Sleep(50);
    }
    return nullptr;
}

bool WaitForeground(HWND window, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        if (GetForegroundWindow() == window) return true;
        Sleep(50);
    }
    return false;
}

void Signal(const wchar_t* name) {
    HANDLE e = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    ASSERT_NE(nullptr, e) << name;
    SetEvent(e);
    CloseHandle(e);
}

TEST_F(ServerTest, EventsFollowTheForegroundApplication) {
    Install in(L"arb_windows");
    std::wstring events = in.Dir() + L"\\events.txt";
    std::string lines;
    ASSERT_TRUE(tvt::WriteFileBytes(events, lines.data(), 0));
    in.Set(L"HidPort", L"events", events);
    in.Set(L"HidPort", L"feed", L"TvArbFeed");
    in.Set(L"faketrans", L"handle", L"event");
    in.Set(L"faketrans", L"eventName", L"TvArbTrans");
    in.Set(L"faketrans", L"onService", L"openwin:TvArbA,10;openwin:TvArbB,10");
    tvt::Process server, appA, appB;
    ASSERT_TRUE(in.Start(server, L"-log -quiet"));
    const std::wstring arbwin = tvt::Quote(tvt::TestDir() + L"\\arbwin.exe");
    ASSERT_TRUE(appA.Start(arbwin + L" TvArbA TvArbFrontA"));
    HWND a = WaitWindow(L"TvArbA", 10000);
    ASSERT_NE(nullptr, a);
    ASSERT_TRUE(WaitForeground(a, 5000));
    ASSERT_TRUE(appB.Start(arbwin + L" TvArbB TvArbFrontB"));
    HWND b = WaitWindow(L"TvArbB", 10000);
    ASSERT_NE(nullptr, b);
    ASSERT_TRUE(WaitForeground(b, 5000));

    Signal(L"TvArbTrans");
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\calls.txt", "openwin TvArbB -> handle error=0", 10000)) << in.Calls();
    EXPECT_TRUE(Has(in.Calls(), "openwin TvArbA -> handle error=0")) << in.Calls();

    // B is in front: the motion goes to B, multiplied by 32.
    lines += "2 10 0 0 0 0 -3 16 0\n";
    ASSERT_TRUE(tvt::WriteFileBytes(events, lines.data(), lines.size()));
    Signal(L"TvArbFeed");
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\calls.txt", "OvTransSendEvent type=2 class=TvArbB tx=320", 10000))
        << in.Calls();

    // A comes to the front: B receives one zero, then A the next motion.
    Signal(L"TvArbFrontA");
    ASSERT_TRUE(WaitForeground(a, 5000));
    lines += "2 1 0 0 0 0 0 16 0\n";
    ASSERT_TRUE(tvt::WriteFileBytes(events, lines.data(), lines.size()));
    Signal(L"TvArbFeed");
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\calls.txt", "OvTransSendEvent type=2 class=TvArbA tx=32", 10000))
        << in.Calls();
    std::string calls = in.Calls();
    size_t zero = calls.find("OvTransSendEvent type=4 class=TvArbB tx=0 period=50");
    ASSERT_NE(std::string::npos, zero) << calls;
    EXPECT_LT(zero, calls.find("OvTransSendEvent type=2 class=TvArbA"));
    EXPECT_EQ(1u, CountOf(calls, "OvTransSendEvent type=4"));
    EXPECT_TRUE(Has(in.Log(), "OvArbitrate:  New Target: hWnd: ")) << in.Log();

    // A window that goes away without closing its connection is closed by the server.
    PostMessageW(b, WM_CLOSE, 0, 0);
    ASSERT_TRUE(appB.Wait(5000));
    EXPECT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "OvCtl: Closed application TvArbB on protocol 0.", 10000))
        << in.Log();

    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    EXPECT_TRUE(server.Wait(10000));
    PostMessageW(a, WM_CLOSE, 0, 0);
    if (!appA.Wait(5000)) appA.Kill();
}

}  // namespace
