// The Motion settings forms in the real server: KvoSrv with this layer over a simulated
// USB device that takes LED reports, the window-message transport, and the application
// a client in a process of its own whose configuration lets it control the settings.
// The test clicks and moves the forms' controls in the server's process; the client
// hears the settings change and the device shows the filter state with its LEDs. The
// client's own filter changes never leave the device without an axis.
#include "ui_server_install.h"
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>
#include "hvtini.h"
#include "hvtsrvres.h"
#include "zisynchash.h"

namespace {

struct MotionInstall : ovt::UiServerInstall {
    // A Roamett whose firmware takes the LED output report; its layer shows the filter
    // state on its LED refresh (every five seconds while LEDs are enabled).
    MotionInstall() : UiServerInstall(L"ovui_motion_server", L"ovmotion", L"046D:C623:0220") {
        AddVwmTransport();
        AddConfig(L"vwmclient.scg", L"Motion client", L"vwmclient.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
    // The output reports the device received, as hex texts.
    std::string Outputs() {
        char answer[8192] = {};
        SimDevRemoteCommand(pipe.c_str(), "outputs 1", answer, sizeof answer, 5000);
        return answer;
    }
};

bool WaitForOutput(MotionInstall& in, const std::string& ending, DWORD timeoutMs) {
    for (DWORD waited = 0;; waited += 100) {
        std::string got = in.Outputs();
        if (got.size() >= ending.size() && got.compare(got.size() - ending.size(), ending.size(), ending) == 0) return true;
        if (waited >= timeoutMs) return false;
        Sleep(100);
    }
}

class UiMotionServer : public ovt::UserProfilesServerTest {};

TEST_F(UiMotionServer, FormsReachTheApplicationAndTheDevice) {
    MotionInstall in;
    OvInitSetDisableLEDs(0);
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring dir = tvt::ScratchDir(L"ovui_motion_client");
    const std::wstring out = dir + L"\\motion.txt", clicked = dir + L"\\clicked", moved = dir + L"\\moved",
                       done = dir + L"\\done";
    const std::string hs = std::to_string(ZiSyncHash("vwmclient.exe", 260) & 0xFFFF), narrowDir(dir.begin(), dir.end());
    const std::string recvFilter = "recv set item=11 hash=" + hs + " l=";
    const std::string script =
        "get 11 3\nwait 1\n"
        "until " + narrowDir + "\\clicked\n"
        "until " + narrowDir + "\\moved\n"
        // Rotations off, then translations off: rotations come back on.
        "set 11 0x00000002\nwait 2\n"
        "set 11 0x00000001\nwait 3\n"
        "until " + narrowDir + "\\done\n";
    tvt::Process client;
    ASSERT_TRUE(ovt::StartSyncClient(client, dir, script, out));
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\clicked", 20000)) << tvt::ReadFileBytes(out) << in.Log();
    ASSERT_TRUE(tvt::HasLine(tvt::ReadFileLines(out), recvFilter + "3")) << tvt::ReadFileBytes(out);   // dominant off

    // The small form's dominant box: the client hears FILTER dominant 1, the device shows
    // translations, rotations and dominant.
    HWND small = ovt::WaitForProcessDialog(server.Pid(), IDC_ADVANCED, false, 10000);
    HWND large = ovt::WaitForProcessDialog(server.Pid(), IDC_AXIS_SLIDER_TX, false, 10000);
    ASSERT_NE(nullptr, small) << in.Log();
    ASSERT_NE(nullptr, large) << in.Log();
    SendMessageW(GetDlgItem(small, IDC_DOMINANT), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitForText(out, recvFilter + "10003", 5000)) << tvt::ReadFileBytes(out);
    EXPECT_TRUE(WaitForOutput(in, " 0407", 12000)) << in.Outputs();
    ASSERT_TRUE(tvt::WriteFileBytes(clicked, "", 0));

    // The large form's speed slider one step up: SCALE_OVERALL reaches the client.
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\moved", 20000)) << tvt::ReadFileBytes(out);
    HWND speed = GetDlgItem(large, IDC_SPEED_SLIDER);
    int position = (int)SendMessageW(speed, TBM_GETPOS, 0, 0);
    SendMessageW(speed, TBM_SETPOS, TRUE, position + 1);
    SendMessageW(large, WM_HSCROLL, MAKEWPARAM(TB_LINEDOWN, 0), reinterpret_cast<LPARAM>(speed));
    EXPECT_TRUE(WaitForText(out, "recv set item=14 hash=" + hs + " ", 5000)) << tvt::ReadFileBytes(out);
    EXPECT_EQ(position + 1, (int)SendMessageW(GetDlgItem(small, IDC_SPEED_SLIDER), TBM_GETPOS, 0, 0));
    ASSERT_TRUE(tvt::WriteFileBytes(moved, "", 0));

    // The client's rotations off and translations off leave rotations on.
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\done", 20000)) << tvt::ReadFileBytes(out);
    std::vector<std::string> got = tvt::ReadFileLines(out);
    auto after = std::find(got.begin(), got.end(), "set 11 -> 1");
    ASSERT_NE(got.end(), after) << tvt::ReadFileBytes(out);
    std::vector<std::string> filters;
    for (auto l = after; l != got.end(); ++l)
        if (l->compare(0, recvFilter.size(), recvFilter) == 0) filters.push_back(l->substr(recvFilter.size()));
    EXPECT_EQ((std::vector<std::string>{"2", "10002", "1"}), filters) << tvt::ReadFileBytes(out);
    EXPECT_EQ(1, (int)SendDlgItemMessageW(large, IDC_ROTATIONS, BM_GETCHECK, 0, 0));
    EXPECT_EQ(0, (int)SendDlgItemMessageW(large, IDC_TRANSLATIONS, BM_GETCHECK, 0, 0));
    EXPECT_TRUE(WaitForOutput(in, " 0406", 12000)) << in.Outputs();
    ASSERT_TRUE(tvt::WriteFileBytes(done, "", 0));
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(20000, &code));
    EXPECT_EQ(0u, code) << tvt::ReadFileBytes(out);
    client.Kill();
    in.ShutDownCleanly(server);
}

}  // namespace
