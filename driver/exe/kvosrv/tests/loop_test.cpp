// The wait loop: device events through the UI layer's filter, with and without pacing.
#include "install.h"

namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// Writes event lines ("type tx ty tz rx ry rz period buttons") for the fake device.
void WriteEvents(Install& in, const std::string& lines) {
    std::wstring file = in.Dir() + L"\\events.txt";
    ASSERT_TRUE(tvt::WriteFileBytes(file, lines.data(), lines.size()));
    in.Set(L"HidPort", L"events", file);
}

TEST_F(ServerTest, DeviceEventsPassTheFilterAsTheyCome) {
    Install in(L"loop_events");
    WriteEvents(in, "2 100 -200 3 4 5 6 16 0\n1 0 0 0 0 0 0 0 4\n2 1 1 1 1 1 1 0 0\n4 0 0 0 0 0 0 16 0\n");
    in.Set(L"HidPort", L"feed", L"TvSrvTestFeed");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet"));
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\calls.txt", "OvUiFilter type=4", 10000)) << in.Calls();
    std::string calls = in.Calls();
    EXPECT_TRUE(Has(calls, "fakeui: OvUiFilter type=2 axes=100,-200,3,4,5,6 period=16 buttons=0x0\r\n")) << calls;
    EXPECT_TRUE(Has(calls, "fakeui: OvUiFilter type=1 axes=0,0,0,0,0,0 period=0 buttons=0x4\r\n")) << calls;
    // A motion without a period is repaired to 50 ms and logged with its fields.
    EXPECT_TRUE(Has(calls, "fakeui: OvUiFilter type=2 axes=1,1,1,1,1,1 period=50 buttons=0x0\r\n")) << calls;
    std::string log = in.Log();
    EXPECT_TRUE(Has(log, "OvCtl: Motion event from Dev layer has a zero period:\r\n")) << log;
    EXPECT_TRUE(Has(log, "       event type: Motion Event\r\n")) << log;
    EXPECT_TRUE(Has(log, "       event Tx:      1 Ty:      1 Tz:      1\r\n")) << log;

    // More events fed while the server waits.
    std::string more = "2 100 -200 3 4 5 6 16 0\n1 0 0 0 0 0 0 0 4\n2 1 1 1 1 1 1 0 0\n4 0 0 0 0 0 0 16 0\n"
                       "2 7 7 7 7 7 7 8 0\n";
    ASSERT_TRUE(tvt::WriteFileBytes(in.Dir() + L"\\events.txt", more.data(), more.size()));
    HANDLE feed = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"TvSrvTestFeed");
    ASSERT_NE(nullptr, feed);
    SetEvent(feed);
    CloseHandle(feed);
    EXPECT_TRUE(WaitForText(in.Dir() + L"\\calls.txt", "axes=7,7,7,7,7,7 period=8", 10000)) << in.Calls();
    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    EXPECT_TRUE(server.Wait(10000));
}

TEST_F(ServerTest, PacedMotionIsRescaledToTheSlot) {
    Install in(L"loop_paced");
    // A motion, then a button.
    WriteEvents(in, "2 100 -16 33 0 0 1 16 0\n1 0 0 0 0 0 0 0 8\n");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet -eps 10"));
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\calls.txt", "OvUiFilter type=2", 10000)) << in.Calls();
    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    ASSERT_TRUE(server.Wait(10000));
    std::string calls = in.Calls();
    // eps 10: slots of 100 ms; a 16 ms motion is multiplied by 6.25 and truncated toward zero.
    EXPECT_TRUE(Has(calls, "fakeui: OvUiFilter type=2 axes=625,-100,206,0,0,6 period=100 buttons=0x0\r\n")) << calls;
    // The button did not wait for a slot and was filtered before the held motion went out.
    size_t button = calls.find("OvUiFilter type=1");
    ASSERT_NE(std::string::npos, button);
    EXPECT_LT(button, calls.find("OvUiFilter type=2"));
    EXPECT_FALSE(Has(calls, "axes=100,-16,33")) << calls;  // never sent unscaled
    EXPECT_TRUE(Has(in.Log(), "-eps enabled 10 events per second\r\n"));
}

TEST_F(ServerTest, PacedZeroIsSentOnce) {
    Install in(L"loop_zero");
    WriteEvents(in, "2 0 0 0 0 0 0 16 0\n");  // an all-zero motion is held as a zero event
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet -eps 20"));
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\calls.txt", "OvUiFilter type=4", 10000)) << in.Calls();
    Sleep(500);  // ten more slots
    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    ASSERT_TRUE(server.Wait(10000));
    EXPECT_EQ(1u, CountOf(in.Calls(), "fakeui: OvUiFilter type=4 axes=0,0,0,0,0,0 period=50")) << in.Calls();
}

}  // namespace
