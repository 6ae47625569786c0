// The real server with the test build of this layer: the simulated device is unplugged
// while the cap moves and plugged in again, again and again; the same model reconnects,
// events flow after every return, a second device of the model takes over, and the
// server still shuts down promptly (no thread is left on a device that went away).
#include <string>
#include "install.h"
#include "simdevice.h"
#include "simreports.h"

namespace {

size_t Setups(const std::string& features) {
    size_t n = 0;
    for (size_t at = 0; (at = features.find(" 0603", at)) != std::string::npos; ++at) ++n;
    return n;
}

std::string Hex(const simdev::Report& r) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : r) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

struct SimServer : Install {
    std::wstring pipe;
    explicit SimServer(const wchar_t* devices) : Install(L"hid_hotswap") {
        AddFile(tvt::TestDir() + L"\\simlayer\\OvDev\\HidPort.dll", L"OvDev\\HidPort.dll");
        AddFile(tvt::TestDir() + L"\\simdevice.dll", L"simdevice.dll");
        pipe = L"\\\\.\\pipe\\tvsim-hotswap-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", devices);
        SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", pipe.c_str());
    }
    ~SimServer() {
        SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", nullptr);
        SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", nullptr);
    }
    std::string Command(const std::string& command) {
        char answer[4096] = {};
        if (!SimDevRemoteCommand(pipe.c_str(), command.c_str(), answer, sizeof answer, 10000)) return "no pipe";
        return answer;
    }
    bool Move(int id, int tx) {
        return Command("input " + std::to_string(id) + " " + Hex(simdev::Translation(tx, 0, 0))) == "ok" &&
               Command("input " + std::to_string(id) + " " + Hex(simdev::Rotation(0, 0, 0))) == "ok";
    }
    // Waits until the UI layer's filter saw a motion event with this Tx.
    bool SawMotion(int tx) {
        return WaitForText(Dir() + L"\\calls.txt", "OvUiFilter type=2 axes=" + std::to_string(tx) + ",", 10000);
    }
};

class HotSwapServerTest : public ServerTest {};

TEST_F(HotSwapServerTest, UnpluggedDuringMotionAndPluggedInAgain) {
    SimServer in(L"046D:C621:0200");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    ASSERT_TRUE(in.Move(1, 101));
    ASSERT_TRUE(in.SawMotion(101)) << in.Calls();
    size_t setupsAtStart = Setups(in.Command("features 1"));

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int tx = 200 + round;
        ASSERT_TRUE(in.Move(1, tx + 50));  // the cap is deflected as the cable goes
        ASSERT_EQ(in.Command("notify-remove 1"), "ok");
        ASSERT_EQ(in.Command("opened 1"), "ok 0");
        ASSERT_EQ(in.Command("notify-arrive 1"), "ok");
        ASSERT_EQ(in.Command("opened 1"), "ok 1");
        ASSERT_TRUE(in.Move(1, tx));
        ASSERT_TRUE(in.SawMotion(tx)) << in.Calls();
        // The writer thread sends the set-up; a removal before that would drop it.
        DWORD start = GetTickCount();
        while (Setups(in.Command("features 1")) < setupsAtStart + round + 1 && GetTickCount() - start < 5000) Sleep(20);
    }
    // Set up again at every return: its mode report and the two beeps each time.
    std::string features = in.Command("features 1");
    EXPECT_EQ(Setups(features), setupsAtStart + 8) << features;
    EXPECT_EQ(features.substr(features.size() - 15), " 0603 050B 050B") << features;

    // A second device of the model takes over; the first one is let go.
    std::string plugged = in.Command("plug 046D C621 0200");
    ASSERT_EQ(plugged, "ok 2");
    ASSERT_EQ(in.Command("notify-arrive 2"), "ok");
    EXPECT_EQ(in.Command("opened 1"), "ok 0");
    EXPECT_EQ(in.Command("opened 2"), "ok 1");
    ASSERT_TRUE(in.Move(2, 321));
    EXPECT_TRUE(in.SawMotion(321)) << in.Calls();

    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    EXPECT_TRUE(server.Wait(10000));
}

// The screen of device 1 from the simulator's "screen" answer: white pixels in rows
// top to bottom - 1 of columns left to right - 1.
int WhiteIn(const std::string& screen, int left, int top, int right, int bottom) {
    if (screen.rfind("ok ", 0) != 0 || screen.size() != 3 + 3840) return -1;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            int byte = std::stoi(screen.substr(3 + 2 * ((y / 8) * 240 + x), 2), nullptr, 16);
            n += (byte >> (y % 8)) & 1;
        }
    return n;
}

// The display-equipped model unplugged and plugged in again under the real server: each
// time it comes back, its whole screen is sent again with "Reconnecting..." on the text
// line for a second, and events flow again.
TEST_F(HotSwapServerTest, TheDisplayComesBackWithTheDevice) {
    SimServer in(L"046D:C625:0310");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    ASSERT_TRUE(in.Move(1, 101));
    ASSERT_TRUE(in.SawMotion(101)) << in.Calls();
    EXPECT_EQ(in.Command("display 1").rfind("ok 0 ", 0), 0u);  // made at open: mode 0 and commits

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(in.Command("notify-remove 1"), "ok");
        ASSERT_EQ(in.Command("notify-arrive 1"), "ok");  // plugged in blank
        std::string screen = in.Command("screen 1");
        EXPECT_EQ(WhiteIn(screen, 0, 63, 240, 64), 240) << "the frame's bottom line";
        DWORD start = GetTickCount();
        bool reconnecting = false, ended = false;
        while (GetTickCount() - start < 5000 && !ended) {
            int text = WhiteIn(in.Command("screen 1"), 14, 1, 225, 15);
            reconnecting = reconnecting || text > 0;
            ended = reconnecting && text == 0;
            Sleep(20);
        }
        EXPECT_TRUE(reconnecting);
        EXPECT_TRUE(ended) << "the timed text ends with an empty line";
        ASSERT_TRUE(in.Move(1, 300 + round));
        ASSERT_TRUE(in.SawMotion(300 + round)) << in.Calls();
    }
    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    EXPECT_TRUE(server.Wait(10000));
}

}  // namespace
