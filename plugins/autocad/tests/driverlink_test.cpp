// The attach to the fake driver: the device type asked for first, the answer taken
// within the wait or later by the event window, then the registration.
#include "drivertest.h"
#include "vwmprotocol.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

class DriverLink : public DriverTest {};

TEST_F(DriverLink, AnAnswerWithinTheWaitSetsTheDeviceAndPrintsIt) {
    driver.Set(L"device_type", 15);
    StartDriver();
    Load();
    ASSERT_NE(nullptr, App().linkRecord);
    EXPECT_STREQ(L"Tactimo Plus", App().deviceName);
    EXPECT_EQ(15, App().deviceType);
    EXPECT_EQ(15, App().attachDeviceType);
    EXPECT_EQ(11, App().deviceButtonCount);
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Tactimo Plus attached!\n"));
    // The question came first, then the registration, both with the event window.
    const HWND events = App().eventWindow;
    std::vector<std::string> in = Inbound();
    ASSERT_GE(in.size(), 2u) << driver.Dir().size();
    EXPECT_EQ("CommandEvent 27706 " + Num(events), in[0]);
    EXPECT_EQ("CommandEvent 27695 " + Num(events), in[1]);
    // The record holds the driver window and the seven ids.
    const LinkRecord& r = *App().linkRecord;
    EXPECT_EQ(driver.Window(), r.driverWindow);
    EXPECT_EQ(RegisterWindowMessageW(VWM_MSG_MOTION), r.motion);
    EXPECT_EQ(RegisterWindowMessageW(VWM_MSG_SYNC_SET), r.syncSet);
    EXPECT_EQ(RegisterWindowMessageW(VWM_MSG_SYNC_GET), r.syncGet);
    EXPECT_EQ(RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND), r.syncCommand);
}

TEST_F(DriverLink, ATypeOutsideTheTableIsAnUnknownDeviceWithEightButtons) {
    driver.Set(L"device_type", 17);
    StartDriver();
    Load();
    EXPECT_STREQ(L"Unknown", App().deviceName);
    EXPECT_EQ(8, App().deviceButtonCount);
    EXPECT_EQ(17, App().deviceType);
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Unknown attached!\n"));
}

TEST_F(DriverLink, ALateAnswerReachesTheEventWindow) {
    driver.Set(L"device_type", 15);
    driver.Set(L"delay.device_type", 400);
    StartDriver();
    Load();
    ASSERT_NE(nullptr, App().linkRecord);   // opened all the same
    EXPECT_STREQ(L"", App().deviceName);
    EXPECT_EQ(0, App().deviceType);
    ASSERT_TRUE(PumpUntil([] { return App().deviceType == 15; }));
    EXPECT_STREQ(L"Tactimo Plus", App().deviceName);
    EXPECT_EQ(11, App().deviceButtonCount);
    EXPECT_EQ(0, App().attachDeviceType);   // only the attach sets it
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Tactimo Plus attached!\n"));
}

TEST_F(DriverLink, TheEventWindowTakesEveryDeviceTypeAnswer) {
    StartDriver();
    Load();
    EXPECT_EQ(29, App().deviceType);
    ASSERT_EQ("ok", Command("post CommandEvent 27705 " + Num((long long)VwmDeviceTypeLParam(18, 3))));
    ASSERT_TRUE(PumpUntil([] { return App().deviceType == 18; }));
    EXPECT_STREQ(L"Draftel", App().deviceName);
    EXPECT_EQ(4, App().deviceButtonCount);
    EXPECT_EQ(29, App().attachDeviceType);
    // Other codes are not a device type.
    ASSERT_EQ("ok", Command("post CommandEvent 27708 15"));
    PumpFor(200);
    EXPECT_EQ(18, App().deviceType);
}

TEST_F(DriverLink, CommandsGoToTheDriverWindowFoundNow) {
    StartDriver();
    Load();
    LinkRecord* r = App().linkRecord;
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1, LinkPostCommand(r, VWM_CMD_BEEP, 0));
    EXPECT_TRUE(WaitInbound("CommandEvent 27697 0"));
    // A new driver window: found without attaching again.
    ASSERT_EQ(0u, Command("recreate").find("ok"));
    EXPECT_EQ(1, LinkPostCommand(r, VWM_CMD_BEEP, 0));
    EXPECT_TRUE(WaitInbound("CommandEvent 27697 0", 2));
    EXPECT_EQ(0, LinkPostCommand(nullptr, VWM_CMD_BEEP, 0));
    driver.Stop();
    EXPECT_EQ(0, LinkPostCommand(r, VWM_CMD_BEEP, 0));
    EXPECT_EQ(0, LinkSetClientWindow(r, App().eventWindow));
}

}  // namespace
