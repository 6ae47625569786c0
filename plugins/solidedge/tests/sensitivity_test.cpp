// The sensitivity commands against the fake driver: the overall scale the link cached
// (set by the driver's sync messages; the fake answers no scale request here) decides
// what the add-in sends.
#include <string.h>
#include "addinfixture.h"
#include "linkfixture.h"
#include "sehost.h"
#include "vlnobj.h"
#include "vwmprotocol.h"

namespace {

// Each test connects the add-in to the fake driver, waits until the link holds the device type and
// the sync hash, and then runs commands against a scale set with Report. What the add-in sent is
// read back from the driver's inbound list. The hash 0x3456 is 13398 in decimal, the form in which
// it stands in the message texts.
const int kHash = 0x3456;

// The scale travels as the bit pattern of the float, not as a rounded number: 1.0f goes as
// 1065353216.
int32_t Bits(float value) {
    int32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

class Sensitivity : public AddInFixture {
protected:
    Sensitivity() : driver(L"vlnse_sensitivity") {}
    void SetUp() override {
        driver.Set(L"hash", kHash);
        driver.Set(L"device_type", 6);
        // With the request unanswered the cached scale stays 0.0 until Report runs, which the
        // first expectations of the limits test need.
        driver.Set(L"drop.scale", 1);
        ASSERT_TRUE(driver.Start());
        main = host.CreateMainWindow(nullptr);
        host.SetDocumentType(sehost::kPart);
        ASSERT_EQ(S_OK, Connect());
        App().options.Banner = 0;
        App().options.Beep = 0;   // no beeps at the connect
        host.AfterCommand(1);
        ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return App().deviceType != 0; }));
        App().options.Beep = 1;
        const uint32_t w = VwmSyncWParam(kHash, ZI_SYNC_ITEM_QUERY);
        ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + std::to_string(w) + " 0"));
        // Sets finds only messages that carry this hash, so no command may run before the link has
        // it.
        ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return App().DriverLink()->SyncHash() == kHash; }));
    }
    void TearDown() override { Disconnect(); }
    // The driver reports its scale.
    void Report(float scale) {
        ASSERT_EQ("ok", driver.Command("sync " + std::to_string(ZI_SYNC_ITEM_SCALE_OVERALL) + " " + std::to_string(Bits(scale))));
        ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return App().GetScaleOverall() == scale; })) << scale;
    }
    // Runs the command and answers the scales it sent (its beep request marks the end).
    std::vector<std::string> Run(LONG id) {
        // The driver's list keeps the messages of earlier commands, so both counts are taken first
        // and only the entries beyond the old size are returned.
        const size_t sent = Sets().size();
        const size_t beeps = InboundStarting(driver, "CommandEvent 27697 40").size();
        EXPECT_EQ(S_OK, host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommand(id); }));
        EXPECT_TRUE(WaitInbound(driver, "CommandEvent 27697 40", beeps + 1));
        std::vector<std::string> all = Sets();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(sent), all.end());
    }
    std::vector<std::string> Sets() { return InboundStarting(driver, "SyncSetEvent hash=13398 item=14"); }
    static std::string Set(float scale) { return "SyncSetEvent hash=13398 item=14 l=" + std::to_string(Bits(scale)); }

    FakeDriver driver;
    HWND main = nullptr;
};

// The limit applies to the cached value, not to the result: 48 is below 64 and still goes to 96,
// and 0.02 goes down to 0.01, while 64 and 0.015625 send nothing. Doubling 0.01 would give 0.02,
// which is raised to 0.03.
TEST_F(Sensitivity, IncreaseDecreaseAndResetStayWithinTheirLimits) {
    EXPECT_EQ(0.0, App().GetScaleOverall()) << "the driver has not reported its scale";
    EXPECT_EQ(std::vector<std::string>{Set(0.03f)}, Run(2)) << "from nothing to the lowest increase";
    EXPECT_EQ(0.0, App().GetScaleOverall()) << "the cache waits for the driver's report";
    struct Case {
        float scale;
        LONG command;
        std::vector<std::string> sent;
    } cases[] = {
        {32.0f, 2, {Set(64.0f)}},
        {48.0f, 2, {Set(96.0f)}},
        {64.0f, 2, {}},
        {0.01f, 2, {Set(0.03f)}},
        {0.03f, 3, {Set(0.015f)}},
        {0.015625f, 3, {}},
        {0.02f, 3, {Set(0.01f)}},
        {2.0f, 4, {Set(1.0f)}},
        {1.0f, 4, {}},
    };
    for (const Case& c : cases) {
        Report(c.scale);
        EXPECT_EQ(c.sent, Run(c.command)) << c.scale << " command " << c.command;
    }
    comhost::PumpMessages(100);
    for (const std::string& beep : InboundStarting(driver, "CommandEvent 27697")) EXPECT_EQ("CommandEvent 27697 40", beep);
}

TEST_F(Sensitivity, WithTheBeepOptionOffNothingButTheScaleIsSent) {
    App().options.Beep = 0;
    Report(4.0f);
    // Run would wait for a beep request that does not come with the option off, so the command is
    // called directly and the scale message marks its arrival.
    EXPECT_EQ(S_OK, App().OnCommand(2));
    ASSERT_TRUE(WaitInbound(driver, "SyncSetEvent", 1));
    comhost::PumpMessages(200);
    EXPECT_EQ(std::vector<std::string>{Set(8.0f)}, Sets());
    EXPECT_TRUE(InboundStarting(driver, "CommandEvent 27697").empty());
}

}  // namespace
