// The driver link without a driver: decoding of the window-message protocol, the device
// table and the buttons the application posts to itself.
#include "acadtest.h"
#include "vwmprotocol.h"

namespace {

using namespace acadkvo;

// Windows gives one id per name for the whole session, so registering the protocol's names again
// yields the same ids as any other registration of them. Fields not set here stay zero.
LinkRecord Registered() {
    LinkRecord r = {};
    r.motion = RegisterWindowMessageW(VWM_MSG_MOTION);
    r.press = RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS);
    r.release = RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE);
    r.command = RegisterWindowMessageW(VWM_MSG_COMMAND);
    return r;
}

TEST(LinkDecode, MotionFieldsAreSignExtended) {
    // The cases show the layout: x in bits 0 to 10, y in 11 to 21, z in 22 to 31, each two's
    // complement. So x and y span -1024 to 1023 and z only -512 to 511; 0x400 has just x's top bit
    // set and gives -1024.
    struct Case {
        uint32_t packed;
        int32_t x, y, z;
    } cases[] = {
        {0x003FF800u, 0, -1, 0}, {0xFFC00000u, 0, 0, -1}, {0x000007FFu, -1, 0, 0}, {0x000003FFu, 1023, 0, 0},
        {0x00000400u, -1024, 0, 0}, {0x7FC00000u, 0, 0, 511}, {0x80000000u, 0, 0, -512}, {0u, 0, 0, 0},
    };
    const LinkRecord r = Registered();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        // The same packed word goes into both parameters, so axes 0 to 2 and 3 to 5 must come out
        // equal. In a 64-bit build lParam is sign-extended and wParam is not, so the result must
        // depend on the low 32 bits alone.
        MSG m = {(HWND)0x1234, r.motion, c.packed, (LPARAM)(int32_t)c.packed, 0, {0, 0}};
        VelarionEvent e = {};
        ASSERT_EQ(kVelarionMotion, LinkDecode(&r, m, &e));
        EXPECT_EQ(kVelarionMotion, e.kind);
        EXPECT_EQ((HWND)0x1234, e.window);
        EXPECT_EQ(60, e.period);
        const int32_t expected[6] = {c.x, c.y, c.z, c.x, c.y, c.z};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], e.axes[i]) << i;
    }
}

TEST(LinkDecode, ButtonsCommandsAndOtherMessages) {
    const LinkRecord r = Registered();
    VelarionEvent e = {};
    // The button number comes from wParam; 64 is the bit of button 7 (1 << 6).
    EXPECT_EQ(kVelarionButtonPress, LinkDecode(&r, MSG{nullptr, r.press, 7, 64, 0, {0, 0}}, &e));
    EXPECT_EQ(7u, e.button);
    EXPECT_EQ(kVelarionButtonRelease, LinkDecode(&r, MSG{nullptr, r.release, 9, 0, 0, {0, 0}}, &e));
    EXPECT_EQ(9u, e.button);
    EXPECT_EQ(kVelarionButtonRelease, e.kind);
    VelarionEvent untouched = {};
    // 42 is a marker: a command is reported through the return value alone and must leave the
    // event as it was.
    untouched.kind = 42;
    EXPECT_EQ(kVelarionCommand, LinkDecode(&r, MSG{nullptr, r.command, 0x6C39, 15, 0, {0, 0}}, &untouched));
    EXPECT_EQ(42, untouched.kind);
    EXPECT_EQ(kVelarionNone, LinkDecode(&r, MSG{nullptr, WM_TIMER, 0, 0, 0, {0, 0}}, &untouched));
    EXPECT_EQ(0, LinkDecode(nullptr, MSG{nullptr, r.motion, 1, 1, 0, {0, 0}}, &untouched));
    // A record without ids takes nothing for its own, not even message 0.
    const LinkRecord zero = {};
    EXPECT_EQ(kVelarionNone, LinkDecode(&zero, MSG{nullptr, 0, 0, 0, 0, {0, 0}}, &untouched));
}

TEST(DeviceTable, NamesAndButtonCounts) {
    struct Case {
        int type;
        const wchar_t* name;
        int buttons;
    } cases[] = {
        {13, L"Orbalon ORB4", 12},  {14, L"Tactimo Classic", 9}, {15, L"Tactimo Plus", 11}, {16, L"Orbalon XT", 11},
        {18, L"Draftel", 4},        {20, L"Draftel serial", 4},  {21, L"Orbalon ORB5", 12}, {25, L"Roamett", 8},
        {27, L"Orbalon ORB5A", 12}, {28, L"Kestrow", 4},         {29, L"Helmora", 21},      {17, L"Unknown", 8},
        {0, L"Unknown", 8},         {-1, L"Unknown", 8},         {65535, L"Unknown", 8},
    };
    // Type 17 sits between two known types and still gets the fallback of 8 buttons, so the match
    // has to be exact, not by range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const DeviceModel m = LookUpDevice(c.type);
        EXPECT_STREQ(c.name, m.name);
        EXPECT_EQ(c.buttons, m.buttons);
    }
}

class PostButton : public acadtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        record = Registered();
        // The application holds a pointer to the fixture's own record, so a test that changes an
        // id in it changes what the application sees.
        App().linkRecord = &record;
        App().hostMainWindow = acadtest::Host().MainWindow();
        // A stand-in for the event window, a child of AutoCAD's main window as it is.
        App().eventWindow = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, App().hostMainWindow, nullptr,
                                            nullptr, nullptr);
        ASSERT_NE(nullptr, App().eventWindow);
    }
    void TearDown() override {
        DestroyWindow(App().eventWindow);
        HostTest::TearDown();
    }
    // The next press or release posted to AutoCAD's windows; it went to the event window.
    bool Next(UINT id, MSG* m) {
        // A window filter also matches messages of that window's children, which is how those for
        // the event window are found here.
        if (!PeekMessageW(m, App().hostMainWindow, id, id, PM_REMOVE)) return false;
        EXPECT_EQ(App().eventWindow, m->hwnd);
        return true;
    }
    LinkRecord record;
};

TEST_F(PostButton, PressCarriesTheButtonsBitAndReleaseZero) {
    const struct {
        // The bit is 1 << (button - 1): button 6 gives 0x20, button 21 gives 0x100000.
        int button;
        LPARAM bit;
    } cases[] = {{1, 1}, {6, 0x20}, {21, 0x100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(1, PostButtonToSelf(App(), c.button));
        MSG press = {}, release = {};
        ASSERT_TRUE(Next(record.press, &press));
        ASSERT_TRUE(Next(record.release, &release));
        EXPECT_EQ((WPARAM)c.button, press.wParam);
        EXPECT_EQ(c.bit, press.lParam);
        EXPECT_EQ((WPARAM)c.button, release.wParam);
        EXPECT_EQ(0, release.lParam);
        // Both posts may fall in the same clock tick, so equal times pass.
        EXPECT_LT(press.time, release.time + 1);
    }
}

TEST_F(PostButton, NothingWithoutALinkItsIdsOrTheEventWindow) {
    MSG m;
    App().linkRecord = nullptr;
    EXPECT_EQ(0, PostButtonToSelf(App(), 3));
    App().linkRecord = &record;
    // The press id stays valid, so both ids have to be checked before the press is posted;
    // otherwise a press would go out without its release.
    record.release = 0;
    EXPECT_EQ(0, PostButtonToSelf(App(), 3));
    record = Registered();
    // Kept so that TearDown still has the window to destroy.
    const HWND window = App().eventWindow;
    App().eventWindow = nullptr;
    EXPECT_EQ(0, PostButtonToSelf(App(), 3));
    App().eventWindow = window;
    EXPECT_FALSE(Next(record.press, &m));
}

}  // namespace
