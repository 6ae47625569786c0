// The entry, the handshake and the plug-in's callbacks as the host runs them; the windows
// the initialisation makes, announces and registers with the (fake) driver.
#include "acrotest.h"

namespace {

using namespace acrotest;

std::string ClassOf(HWND h) {
    char name[256] = {};
    GetClassNameA(h, name, sizeof name);
    return name;
}

std::string TextOf(HWND h) {
    char text[1024] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

std::string Num(HWND h) { return std::to_string((long long)(LONG_PTR)h); }

TEST(AcroHandshake, TheEntryAnswersItsVersionAndTheSetupRefusesAnother) {
    fakeacro::Reset();
    uint32_t spoken = 0;
    AcroSetupProc setup = nullptr;
    AcroWindowsData data = {nullptr, GetModuleHandleW(nullptr)};
    ASSERT_TRUE(PlugInMain(0x50000, &spoken, &setup, &data));
    EXPECT_EQ(0x20000u, spoken);
    ASSERT_NE(nullptr, setup);

    for (uint32_t version : {0x10000u, 0x20001u, 0x30000u, 0u}) {
        AcroHandshake h = {};
        h.version = version;
        h.host = fakeacro::Table();
        EXPECT_FALSE(setup(version, &h)) << std::hex << version;
        EXPECT_EQ(0u, h.name);
        EXPECT_EQ(nullptr, h.init);
        EXPECT_EQ(nullptr, h.unload);
    }
    EXPECT_TRUE(fakeacro::Calls().empty());
    AcroHandshake none = {ACRO_HANDSHAKE_VERSION, nullptr, 0, nullptr, nullptr, nullptr, nullptr};
    EXPECT_FALSE(setup(ACRO_HANDSHAKE_VERSION, &none));

    AcroHandshake h = {};
    ASSERT_TRUE(Handshake(nullptr, &h));
    EXPECT_EQ(std::vector<std::string>{"atom KvoAcrobat"}, fakeacro::Calls());
    EXPECT_EQ(fakeacro::Table()->AtomFromString("KvoAcrobat"), h.name);
    ASSERT_NE(nullptr, h.exportTables);
    ASSERT_NE(nullptr, h.importTables);
    EXPECT_NE(nullptr, h.init);
    EXPECT_NE(nullptr, h.unload);
    EXPECT_TRUE(h.exportTables());
    EXPECT_TRUE(h.importTables());
}

class AcroInit : public AcroTest {};

TEST_F(AcroInit, MakesTheWindowsAnnouncesThemAndRegistersTheChildWithTheDriver) {
    ASSERT_NO_FATAL_FAILURE(StartWith(VWM_PORT_USB));
    fakeacro::Calls().clear();
    ASSERT_TRUE(handshake.init());

    const std::vector<HWND> wrapped = fakeacro::WrappedWindows();
    ASSERT_EQ(2u, wrapped.size());
    ASSERT_EQ(2u, fakeacro::Calls().size());
    HWND popup = nullptr, child = nullptr;
    for (HWND w : wrapped) (GetParent(w) ? child : popup) = w;
    ASSERT_TRUE(popup && child);
    // The popup first, then the child.
    EXPECT_EQ("wrap " + Num(popup), fakeacro::Calls()[0]);
    EXPECT_EQ("wrap " + Num(child), fakeacro::Calls()[1]);

    // Two 8-bit windows of the one class, with the object in word 8 of 30 extra bytes.
    for (HWND w : {popup, child}) {
        EXPECT_EQ("Tarnvik Client Interface", ClassOf(w));
        EXPECT_FALSE(IsWindowUnicode(w));
        EXPECT_FALSE(IsWindowVisible(w));
    }
    EXPECT_EQ("Broadcast Window", TextOf(popup));
    EXPECT_TRUE(GetWindowLongW(popup, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(nullptr, GetParent(popup));
    EXPECT_EQ(main->hwnd, GetParent(child));
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleW(nullptr), path, MAX_PATH);
    EXPECT_EQ(std::string(path), TextOf(child));
    WNDCLASSA wc = {};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleW(nullptr), "Tarnvik Client Interface", &wc));
    EXPECT_EQ(30, wc.cbWndExtra);
    EXPECT_TRUE(wc.style & CS_GLOBALCLASS);
    const LONG_PTR object = GetWindowLongPtrA(child, 8);
    EXPECT_NE(0, object);
    EXPECT_EQ(object, GetWindowLongPtrA(popup, 8));
    EXPECT_EQ(0, GetWindowLongPtrW(child, GWLP_USERDATA));

    // The three requests were sent (the driver logged them before the creation ended),
    // each with the child window.
    const std::string c = " " + Num(child);
    EXPECT_EQ((std::vector<std::string>{"27695" + c, "27706" + c, "27707" + c}), Commands(*driver));

    // A second initialisation keeps the one view mover.
    EXPECT_TRUE(handshake.init());
    EXPECT_EQ(2u, fakeacro::WrappedWindows().size());

    // The driver restarts: the popup hears its broadcast and the child registers again
    // (other programs of the prefix may broadcast too).
    ASSERT_EQ("ok", driver->Command("broadcast"));
    ASSERT_TRUE(PumpUntil([&] { return Commands(*driver).size() >= 6; }));
    std::vector<std::string> again = Commands(*driver);
    EXPECT_EQ((std::vector<std::string>{"27695" + c, "27706" + c, "27707" + c}),
              std::vector<std::string>(again.end() - 3, again.end()));

    // Unload: both windows released to the host and gone, the class with them.
    fakeacro::Calls().clear();
    EXPECT_TRUE(handshake.unload());
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(fakeacro::WrappedWindows().empty());
    EXPECT_EQ(1, fakeacro::CountCalls("release " + Num(popup)));
    EXPECT_EQ(1, fakeacro::CountCalls("release " + Num(child)));
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleW(nullptr), "Tarnvik Client Interface", &wc));
    // ... and the next initialisation starts afresh.
    ASSERT_TRUE(handshake.init());
    EXPECT_EQ(2u, fakeacro::WrappedWindows().size());
    EXPECT_TRUE(handshake.unload());
}

TEST_F(AcroInit, WithoutAHostWindowTheOpenFailsAndNothingIsLeft) {
    ASSERT_NO_FATAL_FAILURE(StartWith(VWM_PORT_USB));
    AcroHandshake h = {};
    ASSERT_TRUE(Handshake(nullptr, &h));
    fakeacro::Calls().clear();
    EXPECT_FALSE(h.init());
    EXPECT_TRUE(fakeacro::WrappedWindows().empty());
    EXPECT_EQ(fakeacro::CountCalls("wrap "), fakeacro::CountCalls("release "));
    EXPECT_TRUE(Commands(*driver).empty());
    EXPECT_TRUE(h.unload());
}

}  // namespace

namespace {

using namespace acrotest;

struct PortCase {
    long port;       // the fake driver's reply
    bool dropped;    // no reply at all (the window keeps -1)
    bool moves;
};

TEST(AcroPort, OnlyAUsbPortReplyLetsTheDriversMotionMoveTheView) {
    const PortCase cases[] = {
        {VWM_PORT_USB, false, true},
        {VwmSerialPort(3), false, false},
        {VWM_PORT_OTHER, false, false},
        {VWM_PORT_USB, true, false},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.port) + (c.dropped ? " dropped" : ""));
        fakeacro::Reset();
        FakeDriver driver(L"acrobat_port");
        driver.Set(L"port", c.port);
        driver.Set(L"drop.port", c.dropped ? 1 : 0);
        ASSERT_TRUE(driver.Start());
        MainWindow main;
        AcroHandshake h = {};
        ASSERT_TRUE(Handshake(main.hwnd, &h));
        ASSERT_TRUE(h.init());
        // The reply (or its absence) and then a push of the cap, from the driver.
        PumpUntil([&] { return Commands(driver).size() >= 3; });
        PumpUntil([] { return false; }, c.dropped ? 300 : 100);
        ASSERT_EQ("ok", driver.CommandPumping("motion -400 0 0 0 0 0"));
        PumpUntil([] { return fakeacro::CountCalls("draw") > 0; }, c.moves ? 5000 : 300);
        EXPECT_EQ(c.moves ? 1 : 0, fakeacro::CountCalls("scroll "));
        if (c.moves) {
            EXPECT_EQ(-50, fakeacro::State().scrollX);
        }
        EXPECT_TRUE(h.unload());
    }
}

}  // namespace
