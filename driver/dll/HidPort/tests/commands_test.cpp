// What the layer sends to each model, byte for byte as the simulated device received it:
// the set-up sequence at open, beep, rezero, reset, the LED and mode reports of the
// out-of-band commands, the LED refresh timer, the LEDs at close, the feature channel's
// bound and the debug log.
#include "device_fixture.h"

using namespace hidtest;

namespace {

class CommandTest : public DeviceTest {};

struct SetupCase {
    uint16_t vid, pid, version;
    Reports features;  // set-up reports and the two beeps of "CcCcC"
    Reports outputs;   // LED state (and old-firmware beeps)
};

TEST_F(CommandTest, SetupSequenceOfEveryModel) {
    const Bytes tone = {4, 0xE8, 0x03, 0xFA, 0x00}, beep = {5, 11};
    const SetupCase cases[] = {
        {0x0672, 0x5000, 0x0100, {{5, 1}, {6, 1}, tone, tone}, {}},
        {0x046D, 0xC620, 0x0100, {{5, 1}, {6, 1}, tone, tone}, {}},
        {0x046D, 0xC621, 0x0150, {{6, 3}}, {}},
        {0x046D, 0xC621, 0x0200, {{6, 3}, beep, beep}, {}},
        {0x046D, 0xC623, 0x0326, {{6, 3}}, {{4, 0x03}}},
        // The display model's screen is made first: its mode and commit reports.
        {0x046D, 0xC625, 0x0310, {{16, 0}, {15, 255}, {6, 3}}, {{4, 0x0F}}},
        {0x046D, 0xC625, 0x0250, {{16, 0}, {15, 255}, {6, 3}}, {}},
        // Old firmware: the LED usages in the descriptor's report; a beep is the value usage.
        {0x046D, 0xC603, 0x0150, {}, {{0, 0x03}, {0, 0x03}, {0, 0x03}}},
        {0x046D, 0xC605, 0x0150, {}, {{0, 0x03, 0}, {0, 0x03, 3}, {0, 0x03, 3}}},
        {0x046D, 0xC603, 0x0226, {beep, beep}, {{4, 0x03}}},
        {0x046D, 0xC605, 0x0200, {beep, beep}, {{4, 0x03}}},
        {0x046D, 0xC607, 0x0200, {beep, beep}, {{4, 0x03}}},
        {0x046D, 0xC607, 0x0150, {}, {}},
        {0x046D, 0xC606, 0x0200, {}, {}},
        {0x046D, 0xC616, 0x0200, {}, {}},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pid << " version " << c.version);
        int id = OpenOn(c.vid, c.pid, c.version);
        EXPECT_EQ(FeaturesWhen(id, c.features.size()), c.features);
        EXPECT_EQ(Outputs(id), c.outputs);
        OvDevClose();
        SimDevClear();
    }
}

struct RezeroCase {
    uint16_t vid, pid, version;
    Reports features;
};

TEST_F(CommandTest, RezeroOfEveryModel) {
    const RezeroCase cases[] = {
        {0x0672, 0x5000, 0x0100, {{14, 1}}},
        {0x046D, 0xC620, 0x0100, {{14, 1}}},
        {0x046D, 0xC621, 0x0150, {}},  // firmware too old: nothing, still 0
        {0x046D, 0xC621, 0x0200, {{7, 0}}},
        {0x046D, 0xC603, 0x0226, {{7, 0}}},
        {0x046D, 0xC606, 0x0200, {{7, 0}}},
        {0x046D, 0xC625, 0x0310, {{7, 0}}},
        {0x046D, 0xC616, 0x0200, {}},
    };
    for (const RezeroCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pid << " version " << c.version);
        int id = OpenOn(c.vid, c.pid, c.version);
        size_t before = FeaturesWhen(id, 100, 300).size();
        ClearLog();
        EXPECT_EQ(OvDevRezero(), 0u);
        EXPECT_EQ(Logged(), L"OvDev: Rezeroing the device\n");
        EXPECT_EQ(After(FeaturesWhen(id, before + c.features.size()), before), c.features);
        OvDevClose();
        SimDevClear();
    }
}

TEST_F(CommandTest, BeepPatterns) {
    int id = OpenOn(0x0672, 0x5000, 0x0100);
    const Bytes tone = {4, 0xE8, 0x03, 0xFA, 0x00};
    FeaturesWhen(id, 4);
    ClearLog();
    EXPECT_EQ(OvDevBeep("CcCcC"), 0u);
    EXPECT_EQ(After(FeaturesWhen(id, 6), 4), (Reports{tone, tone}));
    EXPECT_EQ(Logged(), L"OvDev: Beeping the device\n");
    EXPECT_EQ(OvDevBeep("ABC"), 0u);
    EXPECT_EQ(OvDevBeep("a1b"), 0u);
    EXPECT_EQ(After(FeaturesWhen(id, 8), 6), (Reports{tone, tone}));
    // Beeps off: nothing sent, nothing logged.
    ZiHvtEvent e{};
    e.type = ZI_EVENT_OUT_OF_BAND;
    e.u.outOfBand.subCommand = OV_OOB_BEEPS_OFF;
    e.u.outOfBand.args[0] = 1;
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    ClearLog();
    EXPECT_EQ(OvDevBeep("cc"), 0u);
    EXPECT_EQ(Logged(), L"");
    EXPECT_EQ(FeaturesWhen(id, 100, 200).size(), 8u);
}

TEST_F(CommandTest, ResetRunsTheSetupSequence) {
    int id = OpenOn(0x046D, 0xC603, 0x0226);
    FeaturesWhen(id, 2);
    ClearLog();
    EXPECT_EQ(OvDevReset(), 10u);
    EXPECT_EQ(After(FeaturesWhen(id, 4), 2), (Reports{{5, 11}, {5, 11}}));
    EXPECT_EQ(Outputs(id), (Reports{{4, 0x03}, {4, 0x03}}));
    EXPECT_EQ(Logged(), L"OvDev: Device being Reset\nOvDev: Beeping the device\n");
}

ZiHvtEvent OutOfBand(uint8_t sub, uint8_t arg) {
    ZiHvtEvent e{};
    e.type = ZI_EVENT_OUT_OF_BAND;
    e.u.outOfBand.subCommand = sub;
    e.u.outOfBand.args[0] = arg;
    return e;
}

TEST_F(CommandTest, FilterStateAndLedCommands) {
    int id = OpenOn(0x046D, 0xC603, 0x0226);
    // The LED enable flag outlives opens; start from "LEDs off".
    ZiHvtEvent e = OutOfBand(OV_OOB_LEDS_OFF, 1);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    size_t base = Outputs(id).size();
    // Filter state while LEDs are off: state bits and the mode report, no LED report.
    e = OutOfBand(OV_OOB_FILTER_STATE, 0x07);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    EXPECT_EQ(After(Outputs(id), base), (Reports{{6, 0x03}}));
    OvDeviceInfo info = UsbInfo();
    ASSERT_EQ(OvDevGetCurrentDeviceInfo(&info), 0u);
    EXPECT_EQ(info.stateBits, (uint32_t)(OV_STATE_TRANSLATIONS | OV_STATE_ROTATIONS | OV_STATE_DOMINANT));
    // LEDs on: all three lit.
    e = OutOfBand(OV_OOB_LEDS_OFF, 0);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    EXPECT_EQ(After(Outputs(id), base + 1), (Reports{{4, 0x07}}));
    // Filter state while LEDs are on: the LEDs follow, then the mode report.
    e = OutOfBand(OV_OOB_FILTER_STATE, 0x02);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    EXPECT_EQ(After(Outputs(id), base + 2), (Reports{{4, 0x02}, {6, 0x03}}));
    // LEDs off: all dark; later filter states change the bits only.
    e = OutOfBand(OV_OOB_LEDS_OFF, 1);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    e = OutOfBand(OV_OOB_FILTER_STATE, 0x01);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    EXPECT_EQ(After(Outputs(id), base + 4), (Reports{{4, 0x00}, {6, 0x03}}));
    ASSERT_EQ(OvDevGetCurrentDeviceInfo(&info), 0u);
    EXPECT_EQ(info.stateBits, (uint32_t)OV_STATE_TRANSLATIONS);
}

struct FilterCase {
    uint16_t pid, version;
    Reports outputs;  // of filter state 0x05 with LEDs on
};

TEST_F(CommandTest, FilterStateOfEveryModel) {
    const FilterCase cases[] = {
        {0xC603, 0x0226, {{4, 0x05}, {6, 0x03}}},
        {0xC603, 0x0225, {{4, 0x05}}},            // minor below 26: no mode report
        {0xC603, 0x0150, {{0, 0x05}}},            // old firmware: usage report
        {0xC605, 0x0150, {{0, 0x05, 0}}},
        {0xC607, 0x0226, {{4, 0x05}, {6, 0x03}}},
        {0xC623, 0x0326, {{4, 0x05}, {6, 0x03}}},
        {0xC625, 0x0326, {{4, 0x0F}}},            // the display model has no mode report here
        {0xC621, 0x0226, {}},                     // no LED state
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pid << " version " << c.version);
        int id = OpenOn(0x046D, c.pid, c.version);
        ZiHvtEvent e = OutOfBand(OV_OOB_LEDS_OFF, 0);
        ASSERT_EQ(OvDevOutOfBand(&e), 0u);
        size_t base = Outputs(id).size();
        e = OutOfBand(OV_OOB_FILTER_STATE, 0x05);
        ASSERT_EQ(OvDevOutOfBand(&e), 0u);
        EXPECT_EQ(After(Outputs(id), base), c.outputs);
        OvDevClose();
        SimDevClear();
    }
}

TEST_F(CommandTest, ClosingTurnsTheLedsOff) {
    int id = OpenOn(0x046D, 0xC625, 0x0310);
    ASSERT_EQ(OvDevClose(), 0u);
    EXPECT_EQ(Outputs(id), (Reports{{4, 0x0F}, {4, 0x00}}));
    id = OpenOn(0x046D, 0xC621, 0x0200);
    ASSERT_EQ(OvDevClose(), 0u);
    EXPECT_EQ(Outputs(id), Reports());
}

TEST_F(CommandTest, LedRefreshTimer) {
    hidport::SetLedRefreshInterval(20);
    ASSERT_EQ(OvInitSetDisableLEDs(0), 0u);
    int id = OpenOn(0x046D, 0xC623, 0x0326);
    EXPECT_TRUE(hidport::LedRefreshRunning());
    DWORD start = GetTickCount();
    while (Outputs(id).size() < 4 && GetTickCount() - start < 3000) Sleep(10);
    Reports seen = Outputs(id);
    ASSERT_GE(seen.size(), 4u);
    for (const Bytes& r : seen) EXPECT_EQ(r, (Bytes{4, 0x03}));
    // Disabled by the setting: the timer runs but sends nothing.
    ASSERT_EQ(OvInitSetDisableLEDs(1), 0u);
    Sleep(60);
    size_t frozen = Outputs(id).size();
    Sleep(100);
    EXPECT_EQ(Outputs(id).size(), frozen);
    ASSERT_EQ(OvDevClose(), 0u);
    EXPECT_FALSE(hidport::LedRefreshRunning());
    ASSERT_EQ(OvInitSetDisableLEDs(0), 0u);
    size_t closed = Outputs(id).size();
    Sleep(100);
    EXPECT_EQ(Outputs(id).size(), closed);
    // Firmware 3.10 (minor below 20) and other models get no timer.
    SimDevClear();
    OpenOn(0x046D, 0xC623, 0x0310);
    EXPECT_FALSE(hidport::LedRefreshRunning());
    OvDevClose();
    SimDevClear();
    OpenOn(0x046D, 0xC621, 0x0226);
    EXPECT_FALSE(hidport::LedRefreshRunning());
}

TEST_F(CommandTest, ClosingDoesNotWaitForTheTimerInterval) {
    hidport::SetLedRefreshInterval(60000);
    OpenOn(0x046D, 0xC623, 0x0326);
    ASSERT_TRUE(hidport::LedRefreshRunning());
    DWORD start = GetTickCount();
    ASSERT_EQ(OvDevClose(), 0u);
    EXPECT_LT(GetTickCount() - start, 10000u);
    EXPECT_FALSE(hidport::LedRefreshRunning());
}

TEST_F(CommandTest, FullFeatureListDropsNewReports) {
    int id = OpenOn(0x0672, 0x5000, 0x0100);
    FeaturesWhen(id, 4);
    // The writer takes one report and stalls on it; thirty more find room for 25.
    ASSERT_EQ(SimDevStallFeatures(id, 1), 0);
    ASSERT_EQ(OvDevRezero(), 0u);
    FeaturesWhen(id, 5);
    for (int i = 0; i < 30; ++i) OvDevRezero();
    ASSERT_EQ(SimDevStallFeatures(id, 0), 0);
    Reports all = FeaturesWhen(id, 31, 2000);
    EXPECT_EQ(all.size(), 4u + 1 + 25);
    for (size_t i = 4; i < all.size(); ++i) EXPECT_EQ(all[i], (Bytes{14, 1}));
    // The channel works on afterwards.
    ASSERT_EQ(OvDevRezero(), 0u);
    EXPECT_EQ(FeaturesWhen(id, all.size() + 1).size(), all.size() + 1);
}

TEST_F(CommandTest, WriteErrorsGoToTheDebugLog) {
    int id = OpenOn(0x046D, 0xC603, 0x0226);
    ZiHvtEvent e = OutOfBand(OV_OOB_LEDS_OFF, 0);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    EXPECT_EQ(DebugLogText(), "");
    ASSERT_EQ(SimDevUnplug(id), 0);
    e = OutOfBand(OV_OOB_FILTER_STATE, 0x01);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    EXPECT_EQ(DebugLogText(),
              "OBHID_SetTALEDState: Write error 0x48f\r\nOBHID_SetTAModeState: Write error 0x48f\r\n");
}

TEST_F(CommandTest, OldFirmwareWriteErrorsAreNotLogged) {
    int id = OpenOn(0x046D, 0xC603, 0x0150);
    ASSERT_EQ(SimDevUnplug(id), 0);
    ZiHvtEvent e = OutOfBand(OV_OOB_LEDS_OFF, 0);
    ASSERT_EQ(OvDevOutOfBand(&e), 0u);
    EXPECT_EQ(DebugLogText(), "");
}

}  // namespace
