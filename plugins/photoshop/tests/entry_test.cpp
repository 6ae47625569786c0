// The plug-in's module as the host finds it, its entry's callers and selectors, the
// registration with the driver, the port reply and the restart notice.
#include "pstest.h"
#include "tvtest.h"

namespace {

using namespace pstest;

// Checks the built module as a loader sees it, not the entry point linked into the tests.
TEST(PsModule, ThePropertyListNamesAPersistentAutomationPlugInAndItsEntry) {
    fakeps::PlugIn plugin;
    ASSERT_TRUE(plugin.Load(tvt::TestDir() + L"\\KvoPhotoshop.8li"));
    EXPECT_EQ(PS_KIND_AUTOMATION, plugin.properties.kind);
    EXPECT_EQ("PluginMain", plugin.properties.entry);
    // The controller made by Startup has to outlive that call, so the module must stay loaded
    // until Shutdown.
    EXPECT_EQ(1, plugin.properties.persistent);
    EXPECT_EQ(0x10000, plugin.properties.version);
    EXPECT_EQ("Marovin", plugin.properties.category);
    EXPECT_TRUE(plugin.properties.terminology);
    // Another caller gets 0 and starts nothing.
    EXPECT_EQ(PS_NO_ERROR, plugin.Call(PS_SELECTOR_STARTUP, "Other Interface"));
}

class PsEntry : public PsTest {};

TEST_F(PsEntry, AnotherCallerGets0AndNothingStarts) {
    // With a driver running, the empty command list below shows that nothing was registered, not
    // that nobody was there to receive it.
    driver.reset(new FakeDriver(L"photoshop"));
    ASSERT_TRUE(driver->Start());
    host.reset(new fakeps::Host());
    const LONG_PTR procedure = GetWindowLongPtrA(host->main, GWLP_WNDPROC);
    // Near misses count as well: a trailing blank or lower case makes another caller.
    for (const char* caller : {"SP Interface ", "sp interface", "", "Photoshop"})
        EXPECT_EQ(PS_NO_ERROR, PluginMain(caller, PS_SELECTOR_STARTUP, nullptr)) << caller;
    EXPECT_EQ(PS_NO_ERROR, PluginMain(nullptr, PS_SELECTOR_STARTUP, nullptr));
    EXPECT_EQ(nullptr, CPsController::Instance());
    EXPECT_EQ(procedure, GetWindowLongPtrA(host->main, GWLP_WNDPROC));
    EXPECT_TRUE(Commands(*driver).empty());
    // An unknown selector is a bad parameter.
    EXPECT_EQ(PS_BAD_PARAMETER, PluginMain(PS_CALLER, "Execute", nullptr));
    EXPECT_EQ(PS_BAD_PARAMETER, PluginMain(PS_CALLER, nullptr, nullptr));
}

TEST_F(PsEntry, AboutShowsTheAboutBox) {
    // Created before the call, because it has to see the box while the call shows it.
    tvt::DialogWatcher watcher(GetCurrentProcessId(), L"OK");
    EXPECT_EQ(PS_NO_ERROR, PluginMain(PS_CALLER, PS_SELECTOR_ABOUT, nullptr));
    std::vector<tvt::DialogInfo> seen = watcher.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(L"About KvoPhotoshop", seen[0].title);
}

TEST_F(PsEntry, StartupRegistersTheHostWindowAndShutdownRestoresItsProcedure) {
    // Set up by hand instead of with Start, which pumps messages until the port reply; here the
    // commands are checked as soon as Startup returns.
    driver.reset(new FakeDriver(L"photoshop"));
    ASSERT_TRUE(driver->Start());
    host.reset(new fakeps::Host());
    const LONG_PTR procedure = GetWindowLongPtrA(host->main, GWLP_WNDPROC);
    ASSERT_EQ(PS_NO_ERROR, PluginMain(PS_CALLER, PS_SELECTOR_STARTUP, nullptr));
    // From here on TearDown shuts the plug-in down even if a later assertion ends the test.
    started = true;
    EXPECT_NE(procedure, GetWindowLongPtrA(host->main, GWLP_WNDPROC));
    // Sent: the driver has them when Startup returns.
    const std::string main = " " + Num(host->main);
    EXPECT_EQ((std::vector<std::string>{"27695" + main, "27707" + main}), Commands(*driver));
    // The reply is posted, so it takes effect only when messages are pumped.
    ASSERT_TRUE(PumpUntil([] { return g_portIsUsb == 1; }));

    EXPECT_EQ(PS_NO_ERROR, PluginMain(PS_CALLER, PS_SELECTOR_SHUTDOWN, nullptr));
    started = false;
    EXPECT_EQ(nullptr, CPsController::Instance());
    EXPECT_EQ(procedure, GetWindowLongPtrA(host->main, GWLP_WNDPROC));
    Motion(-400, 0, 0);
    Motion(0, -400, 0);
    EXPECT_TRUE(Lines("hscroll").empty());
    EXPECT_TRUE(Lines("text").empty());
    // A second Shutdown is harmless; a new Startup works again.
    EXPECT_EQ(PS_NO_ERROR, PluginMain(PS_CALLER, PS_SELECTOR_SHUTDOWN, nullptr));
    ASSERT_EQ(PS_NO_ERROR, PluginMain(PS_CALLER, PS_SELECTOR_STARTUP, nullptr));
    started = true;
    // Two commands from each Startup; neither Shutdown added one.
    EXPECT_EQ(4u, Commands(*driver).size());
}

TEST_F(PsEntry, WithoutADriverNothingIsSentAndNothingMoves) {
    host.reset(new fakeps::Host());
    // The flag is module-wide and may still be 1 from an earlier test, and without a driver no
    // reply would reset it.
    g_portIsUsb = 0;
    ASSERT_EQ(PS_NO_ERROR, PluginMain(PS_CALLER, PS_SELECTOR_STARTUP, nullptr));
    started = true;
    EXPECT_EQ(nullptr, Handler().driverWindow);
    Motion(-400, 0, 0);
    EXPECT_TRUE(Lines("hscroll").empty());
}

struct PortCase {
    long port;
    bool active;
};

TEST_F(PsEntry, OnlyAPortReplyOf0Activates) {
    // USB comes first, so the cases after it also show that its 1 does not survive a new
    // registration.
    const PortCase cases[] = {{VWM_PORT_USB, true}, {VwmSerialPort(1), false}, {VwmSerialPort(7), false},
                              {VWM_PORT_OTHER, false}};
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.port);
        ASSERT_NO_FATAL_FAILURE(Start(fakeps::Options(), c.port));
        EXPECT_EQ(c.active ? 1 : 0, g_portIsUsb);
        Handler().scale = 1;
        // Button 6 doubles the speed, so 1 turns into 2 only when presses are acted on.
        Press(6);
        EXPECT_EQ(c.active ? 2.0 : 1.0, Handler().scale);
        Motion(-64, 0, 0);
        EXPECT_EQ(c.active ? 1u : 0u, Lines("hscroll").size());
        TearDown();
    }
}

TEST_F(PsEntry, ARestartNoticeRegistersAgainAndWaitsForTheNewPortReply) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(1, g_portIsUsb);
    // The new driver has a serial device.
    driver->Set(L"port", VwmSerialPort(2));
    ASSERT_EQ("ok", driver->Command("broadcast"));
    // Startup sent two commands, so four mean that the notice caused two more.
    ASSERT_TRUE(PumpUntil([&] { return Commands(*driver).size() >= 4; }));
    const std::string main = " " + Num(host->main);
    std::vector<std::string> commands = Commands(*driver);
    EXPECT_EQ((std::vector<std::string>{"27695" + main, "27707" + main}),
              std::vector<std::string>(commands.end() - 2, commands.end()));
    // The condition never holds, so this pumps for the full 200 ms and gives the new reply time to
    // arrive.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(0, g_portIsUsb);
    Motion(-64, 0, 0);
    EXPECT_TRUE(Lines("hscroll").empty());
}

struct SpeedCase {
    double before;
    int button;
    double after;
};

TEST_F(PsEntry, SpeedButtonsCheckTheirBoundOnTheOldValue) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // 40 is below 64 and so doubles to 80, past the bound; only a press from 80 gives 64.
    // Downwards, 0.02 likewise halves to 0.01, under 1/64, and a press from 0.01 gives 1/64.
    // Button 7 sets 1, while 4 and 8 change nothing.
    const SpeedCase cases[] = {{1, 6, 2},         {40, 6, 80},         {64, 6, 64},        {80, 6, 64},
                               {1, 5, 0.5},       {0.02, 5, 0.01},     {0.01, 5, 1.0 / 64}, {1.0 / 64, 5, 1.0 / 64},
                               {80, 7, 1},        {0.25, 7, 1},        {3, 4, 3},          {3, 8, 3}};
    for (const SpeedCase& c : cases) {
        Handler().scale = c.before;
        Press(c.button);
        EXPECT_DOUBLE_EQ(c.after, Handler().scale) << c.before << " button " << c.button;
    }
    // The speed scales the pan: at 2, a push of 32 moves by 2.
    Handler().scale = 2;
    // A push of 32 is one position at speed 1, so the thumb goes from 500 to 498 here; the 5 is
    // SB_THUMBTRACK.
    Motion(-32, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"hscroll 5 498 h"}, Lines("hscroll"));
}

}  // namespace
