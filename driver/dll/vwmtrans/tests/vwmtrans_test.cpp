// vwmtrans.dll in a test host with a recording callback table; the test's own window
// plays the application.
#include <gtest/gtest.h>
#include "transhost.h"
#include "tvtest.h"
#include "vwmprotocol.h"

using transhost::H;

namespace {

// Shared by the tests and loaded by whichever runs first, so each test also works when run alone.
transhost::Transport g_trans;

// Registration by name yields the ids the DLL uses, because equal strings share one id within a
// session.
struct Messages {
    UINT command = RegisterWindowMessageW(VWM_MSG_COMMAND);
    UINT motion = RegisterWindowMessageW(VWM_MSG_MOTION);
    UINT press = RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS);
    UINT release = RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE);
};

// Each test begins with a started transport and a window titled "Viewer", but no connection; tests
// that send events call Connect() first.
class Vwm : public ::testing::Test {
protected:
    void SetUp() override {
        H().Reset();
        ASSERT_TRUE(g_trans.module || g_trans.Load(L"vwmtrans.dll"));
        // The window must exist before the start, or it would miss the reregister broadcast that
        // StartMakesTheDriverWindowAndBroadcastsReregister looks for.
        ASSERT_TRUE(sink_.Create());
        // The driver takes the connection's name from this title.
        SetWindowTextW(sink_.hwnd, L"Viewer");
        uint32_t init = 0, ret = 9;
        EXPECT_EQ(g_trans.record.OvTransInit(&H().table, &H().version, nullptr, &init, &ret), nullptr);
        ASSERT_EQ(ret, 0u);
        driver_ = FindWindowW(VWM_WINDOW_CLASS, nullptr);
        ASSERT_NE(driver_, nullptr);
    }
    void TearDown() override {
        // This can be a repeated end: TermRemovesWindowAndClass has by then closed the driver
        // window itself, so OvTransTerm has to cope with a transport that is already down.
        g_trans.record.OvTransTerm();
        sink_.Destroy();
    }
    // Commands are posted, as an application would do, so their effect is visible only after the
    // pump.
    void Command(WPARAM w, LPARAM l) {
        PostMessageW(driver_, m_.command, w, l);
        sink_.Pump(50);
    }
    // Gives the most recently opened application, or null when nothing has been opened since the
    // reset.
    transhost::FakeApp* Connect() {
        Command(VWM_CMD_APP_WINDOW, (LPARAM)sink_.hwnd);
        return H().LastApp();
    }
    Messages m_;
    transhost::Sink sink_;
    HWND driver_ = nullptr;
};

TEST(VwmInfo, GetInfoFillsTheFourFields) {
    ASSERT_TRUE(g_trans.module || g_trans.Load(L"vwmtrans.dll"));
    // A copy, so that the pointer to the local text buffer does not stay behind in the shared
    // record.
    OvTransRecord r = g_trans.record;
    wchar_t text[OV_TRANS_DESCRIPTION_CHARS] = {};
    r.description = text;
    r.OvTransGetInfo(&r);
    EXPECT_EQ(r.protocol, 10u);
    EXPECT_EQ(r.transClass, 2u);
    EXPECT_EQ(r.eventMask, 0x76u);
    EXPECT_STREQ(text, L"Windows Messaging");
}

TEST_F(Vwm, StartMakesTheDriverWindowAndBroadcastsReregister) {
    wchar_t title[64] = {};
    GetWindowTextW(driver_, title, 64);
    EXPECT_STREQ(title, L"Velarion 3D Controller");
    EXPECT_FALSE(IsWindowVisible(driver_));
    sink_.Pump(50);
    auto got = sink_.Take(m_.command);
    // Exactly one command message is expected, so a start that broadcast twice would fail here.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].w, (WPARAM)VWM_CMD_REREGISTER);
    EXPECT_TRUE(H().Logged(L"Messages were registered"));
    EXPECT_TRUE(H().Logged(L"Opened hidden window"));
    // A second start finds the window and refuses.
    uint32_t ret = 0;
    g_trans.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret);
    EXPECT_EQ(ret, 1u);
    EXPECT_TRUE(H().Logged(L"hidden window is already there"));
}

TEST_F(Vwm, TermRemovesWindowAndClass) {
    g_trans.record.OvTransTerm();
    EXPECT_EQ(FindWindowW(VWM_WINDOW_CLASS, nullptr), nullptr);
    // The class has to go along with the window, since the start that follows registers it again
    // under the same name.
    WNDCLASSW wc;
    EXPECT_FALSE(GetClassInfoW(g_trans.module, VWM_WINDOW_CLASS, &wc));
    uint32_t ret = 1;
    g_trans.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret);
    EXPECT_EQ(ret, 0u);
    // Closing the driver window ends the transport as well.
    HWND driver = FindWindowW(VWM_WINDOW_CLASS, nullptr);
    // Sent rather than posted, so the window is gone on return and the checks need no pump.
    SendMessageW(driver, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(driver));
    EXPECT_FALSE(GetClassInfoW(g_trans.module, VWM_WINDOW_CLASS, &wc));
}

TEST_F(Vwm, AppWindowCommandOpensAConnection) {
    transhost::FakeApp* app = Connect();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(H().Count("open name=Viewer mode=1 protocol=10 raw=1"), 1);
    EXPECT_EQ(app->hdl.openData.hWnd, sink_.hwnd);
    // Its own window is no application; an empty title becomes "Unknown"; the high
    // word of wParam is ignored.
    Command(VWM_CMD_APP_WINDOW, (LPARAM)driver_);
    EXPECT_EQ(H().Count("open"), 1);
    SetWindowTextW(sink_.hwnd, L"");
    // The same window asking again opens another connection; the earlier one does not block it.
    Command(0x12340000 | VWM_CMD_APP_WINDOW, (LPARAM)sink_.hwnd);
    EXPECT_EQ(H().Count("open name=Unknown"), 1);
    // From here the callback table's open fails, and the driver must log that instead of keeping
    // quiet.
    H().openFails = true;
    Command(VWM_CMD_APP_WINDOW, (LPARAM)sink_.hwnd);
    EXPECT_TRUE(H().Logged(L"OvCtlOpen failed"));
}

TEST_F(Vwm, SmallCommands) {
    Command(VWM_CMD_BEEP, 0);
    EXPECT_EQ(H().Count("beep Cc"), 1);
    EXPECT_FALSE(H().Logged(L"OvCtlBeep failed"));
    // A result other than 0 from the beep callback counts as a failure, which the first beep shows
    // by logging nothing.
    H().beepResult = 1;
    Command(VWM_CMD_BEEP, 0);
    EXPECT_TRUE(H().Logged(L"OvCtlBeep failed"));
    Command(VWM_CMD_APP_STARTS, 0);
    EXPECT_TRUE(H().Logged(L"AppStarts Event Called"));
    Command(VWM_CMD_SET_UI_MODE, 1);
    Command(VWM_CMD_SET_UI_MODE, 0);
    // The flag is handed on as -1 for 1 and as 0 for 0, not as the raw parameter.
    EXPECT_EQ(H().uiModes, (std::vector<int32_t>{-1, 0}));
    H().uiPresent = false;
    Command(VWM_CMD_SET_UI_MODE, 1);
    // Without a UI layer the command is dropped: the count stays at the two earlier calls.
    EXPECT_EQ(H().uiModes.size(), 2u);
    // Codes the driver only sends, and unknown codes, do nothing.
    size_t calls = H().calls.size();
    for (WPARAM w : {(WPARAM)VWM_CMD_REREGISTER, (WPARAM)VWM_CMD_DEVICE_TYPE, (WPARAM)VWM_CMD_DEVICE_PORT, (WPARAM)0x6C30, (WPARAM)0, (WPARAM)0xFFFF}) Command(w, 0);
    EXPECT_EQ(H().calls.size(), calls);
}

TEST_F(Vwm, DeviceTypeAnswers) {
    // The answer has the type in the low word and, for types 13, 21 and 27, the orientation in the
    // high word: type 13 with orientation 2 gives 0x0002000D. Types 6 and 18 drop the orientation,
    // type 28 is reported as 18, and -1 is cut to 0xFFFF.
    struct Case { int32_t type; int32_t orientation; LPARAM answer; };
    const Case cases[] = {
        {6, 3, 6}, {28, 0, 18}, {13, 2, (2 << 16) | 13}, {21, 1, (1 << 16) | 21}, {27, 5, (5 << 16) | 27},
        {18, 7, 18}, {-1, 0, 0xFFFF},
    };
    sink_.Pump(20);
    // The start's reregister broadcast uses the same message id as the answers and would be
    // counted as one.
    sink_.Take(m_.command);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        H().device.type = c.type;
        H().device.orientation = c.orientation;
        Command(VWM_CMD_GET_DEVICE_TYPE, (LPARAM)sink_.hwnd);
        auto got = sink_.Take(m_.command);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].w, (WPARAM)VWM_CMD_DEVICE_TYPE);
        EXPECT_EQ((uint32_t)got[0].l, (uint32_t)c.answer);
    }
}

TEST_F(Vwm, DevicePortAnswers) {
    // "USB" answers 0. "COM" and a digit answer 1 in the low word and the digit in the high word,
    // so COM3 gives 0x00030001. Only the first digit counts, which makes COM12 answer like COM1.
    // Other names, "COM" without a digit and lower-case "usb" give -1.
    struct Case { const wchar_t* port; int32_t answer; };
    const Case cases[] = {
        {L"USB", 0}, {L"COM3", (3 << 16) | 1}, {L"COM12", (1 << 16) | 1}, {L"HID1", -1}, {L"", -1}, {L"COM", -1},
        {L"usb", -1},
    };
    sink_.Pump(20);
    sink_.Take(m_.command);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.port)));
        wcscpy(H().device.port, c.port);
        Command(VWM_CMD_GET_DEVICE_PORT, (LPARAM)sink_.hwnd);
        auto got = sink_.Take(m_.command);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].w, (WPARAM)VWM_CMD_DEVICE_PORT);
        EXPECT_EQ((int32_t)got[0].l, c.answer);
    }
}

TEST_F(Vwm, MotionPacking) {
    transhost::FakeApp* app = Connect();
    ASSERT_NE(app, nullptr);
    // `t` is what the device reports and `want` what the application unpacks. For 2000, 100 the
    // factor is 1023 / 2000 = 0.5115; 2000 times that falls just below 1023 in double precision
    // and truncates to 1022, while 100 becomes 51. For -4096, 4096 the first scaling gives -1024,
    // 1024; y is then over its limit, and the second scaling makes it -1023, 1023.
    struct Case { int32_t t[3]; int32_t want[3]; };
    // Translation as the device gives it (Tz negated on the way), and what arrives.
    const Case cases[] = {
        {{2046, 100, 0}, {1023, 50, 0}},
        {{2000, 100, 0}, {1022, 51, 0}},
        {{0, 0, 600}, {0, 0, -512}},           // z = -600 crosses -512
        {{10, -20, 5}, {10, -20, -5}},
        {{-1024, 1023, -511}, {-1024, 1023, 511}},
        {{-2048, 0, 0}, {-1024, 0, 0}},
        {{0, 2046, -1000}, {0, 1023, 500}},   // y crosses first: f = 0.5, then z fits
        {{0, 0, -1022}, {0, 0, 511}},
        {{4096, -4096, 0}, {1023, -1023, 0}},
        {{-4096, 4096, 0}, {-1023, 1023, 0}},   // x, then y crosses after the first scaling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t[0] << "," << c.t[1] << "," << c.t[2]);
        ZiHvtEvent e{};
        e.type = ZI_EVENT_MOTION;
        e.u.motion.tx = c.t[0], e.u.motion.ty = c.t[1], e.u.motion.tz = c.t[2];
        // The rotation triple goes the same way.
        e.u.motion.rx = c.t[0], e.u.motion.ry = c.t[1], e.u.motion.rz = c.t[2];
        EXPECT_EQ(g_trans.record.OvTransSendEvent(&app->hdl, &e), 0);
        sink_.Pump();
        auto got = sink_.Take(m_.motion);
        ASSERT_EQ(got.size(), 1u);
        int32_t x, y, z;
        // wParam carries the translation and lParam the rotation, each packed and scaled
        // separately.
        VwmUnpackTriple((uint32_t)got[0].w, &x, &y, &z);
        EXPECT_EQ(x, c.want[0]);
        EXPECT_EQ(y, c.want[1]);
        EXPECT_EQ(z, c.want[2]);
        VwmUnpackTriple((uint32_t)got[0].l, &x, &y, &z);
        EXPECT_EQ(x, c.want[0]);
        EXPECT_EQ(y, c.want[1]);
        EXPECT_EQ(z, c.want[2]);
    }
}

TEST_F(Vwm, ButtonsPressesBeforeReleasesLowBitsFirst) {
    transhost::FakeApp* app = Connect();
    ASSERT_NE(app, nullptr);
    sink_.Pump(20);
    // Everything received is compared below, so the start's broadcast must go first.
    sink_.received.clear();
    ZiHvtEvent e{};
    e.type = ZI_EVENT_BUTTON;
    // Bits 1, 2 and 31 are pressed. Each press carries the button number in wParam and 1 <<
    // (number - 1) in lParam, so button 31 gives 0x40000000. Releases carry the number and 0.
    e.u.motion.buttonsPressed = 0b110 | 0x80000000u;
    e.u.motion.buttonsReleased = 0b1001;
    EXPECT_EQ(g_trans.record.OvTransSendEvent(&app->hdl, &e), 0);
    sink_.Pump();
    // One list over both message ids, because the order between presses and releases is part of
    // what is tested; Take() looks at one id at a time.
    std::vector<std::tuple<UINT, WPARAM, uint32_t>> got;
    for (auto& m : sink_.received) got.emplace_back(m.id, m.w, (uint32_t)m.l);
    std::vector<std::tuple<UINT, WPARAM, uint32_t>> want = {
        {m_.press, 1, 1}, {m_.press, 2, 2}, {m_.press, 31, 0x40000000u}, {m_.release, 0, 0}, {m_.release, 3, 0}};
    EXPECT_EQ(got, want);
    // Button 0 pressed: its bit wraps to the top.
    sink_.received.clear();
    e.u.motion.buttonsPressed = 1;
    g_trans.record.OvTransSendEvent(&app->hdl, &e);
    sink_.Pump();
    ASSERT_EQ(sink_.received.size(), 1u);
    EXPECT_EQ((uint32_t)sink_.received[0].l, 0x80000000u);
}

TEST_F(Vwm, ZeroEventsAndOtherTypes) {
    transhost::FakeApp* app = Connect();
    ASSERT_NE(app, nullptr);
    struct Case { const char* exe; size_t count; };
    // A zero event sends one all-zero motion message, but six to certain programs. The whole file
    // name has to match, so "dmu.exe.bak" gets one.
    const Case cases[] = {{"viewer.exe", 1}, {"dmu.exe", 6}, {"CNEXT.EXE", 6}, {"Delmia.exe", 6}, {"dmu.exe.bak", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        // Changed on the open connection, which shows that the name is read at each event and not
        // remembered from the opening.
        strcpy(app->hdl.openData.exeName, c.exe);
        sink_.received.clear();
        ZiHvtEvent e{};
        e.type = ZI_EVENT_ZERO;
        EXPECT_EQ(g_trans.record.OvTransSendEvent(&app->hdl, &e), 0);
        auto got = sink_.Take(m_.motion);   // sent, not posted: already there
        EXPECT_EQ(got.size(), c.count);
        for (auto& m : got) EXPECT_EQ(m.w | (WPARAM)m.l, 0u);
    }
    // Event types the transport does not pass on still answer 0, and the pump below makes sure
    // nothing was posted for them.
    for (uint32_t type : {3u, 5u, 6u, 7u, 8u, 99u}) {
        ZiHvtEvent e{};
        e.type = type;
        EXPECT_EQ(g_trans.record.OvTransSendEvent(&app->hdl, &e), 0);
    }
    sink_.Pump(20);
    EXPECT_TRUE(sink_.Take(m_.motion).empty());
    EXPECT_TRUE(sink_.Take(m_.press).empty());
    EXPECT_EQ(g_trans.record.OvTransIsValidHdl(nullptr), 1);
}

}  // namespace
