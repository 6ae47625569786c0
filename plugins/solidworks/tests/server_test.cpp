// The add-in on the whole driver: the real server with the window-message transport, the
// UI layer, its English resources and a simulated Helmora (type 29); the fake SolidWorks
// in a process of its own, in front, with a configuration for its executable, loading
// the add-in as installed.
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>
#include "ui_server_install.h"
#include "vwmrpcclient.h"

namespace {

struct HostInstall : ovt::UiServerInstall {
    HostInstall() : UiServerInstall(L"vlnsw_host", L"vlnsw", L"046D:C625:0310") {
        AddVwmTransport();
        // The application's buttons are its own: the layer asks it for its settings.
        AddConfig(L"fakeswhost.scg", L"Fake SolidWorks", L"fakeswhost.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

// The buttons whose assignment the driver reported to the link (distinct).
std::vector<int> AssignedButtons(const std::vector<std::string>& lines) {
    std::vector<int> buttons;
    for (const std::string& l : Starting(lines, "msg SyncSetEvent ")) {
        int hash = 0, item = 0;
        long long lParam = 0;
        if (sscanf(l.c_str(), "msg SyncSetEvent hash=%d item=%d l=%lld", &hash, &item, &lParam) != 3 || item != 6)
            continue;
        int button = (int)(lParam & 0xFFFF);
        if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) buttons.push_back(button);
    }
    std::sort(buttons.begin(), buttons.end());
    return buttons;
}

bool LastMotion(const std::wstring& log, int* axes) {
    std::vector<std::string> motion = Starting(tvt::ReadFileLines(log), "motion ");
    if (motion.empty()) return false;
    return sscanf(motion.back().c_str(), "motion %d %d %d %d %d %d", &axes[0], &axes[1], &axes[2], &axes[3],
                  &axes[4], &axes[5]) == 6;
}

class AddinServer : public ServerTest {};

TEST_F(AddinServer, TheAddinStartsSilentlyRunsTheExchangeAndHandsMotionToTheCallback) {
    HostInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"vlnsw_server_host") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(host.Start(tvt::Quote(tvt::TestDir() + L"\\fakeswhost.exe") + L" " +
                           tvt::Quote(tvt::BinDir() + L"\\vlnsw20u.dll") + L" " + tvt::Quote(log)));

    // Silent: InitUserDLL3 returns its date code with no message box on the way (the
    // banner is the only dialog).
    std::string got = tvt::WaitForFileText(log, "service ", 20000);
    std::string dialogs;
    for (const tvt::DialogInfo& d : tvt::FindDialogs(host.Pid())) {
        dialogs += std::string(d.title.begin(), d.title.end()) + ": " + std::string(d.text.begin(), d.text.end()) + "\n";
        EXPECT_EQ(L"Marovin Add-in for SolidWorks Banner", d.title);
    }
    ASSERT_NE(std::string::npos, got.find("service 0 0 0")) << got << dialogs << in.Log();
    int code = 0;
    ASSERT_EQ(1, sscanf(Starting(tvt::ReadFileLines(log), "init ")[0].c_str(), "init %d", &code));
    EXPECT_GT(code, 2000000);

    // The device type, then the settings exchange on the driver's replies up to the
    // assignment of every button.
    got = tvt::WaitForFileText(log, "msg CommandEvent 27705 29", 10000);
    ASSERT_NE(std::string::npos, got.find("msg CommandEvent 27705 29")) << got << in.Log();
    std::vector<int> all(21);
    for (int b = 0; b < 21; ++b) all[b] = b + 1;
    bool exchanged = false;
    for (int i = 0; i < 200 && !exchanged; ++i) {
        Sleep(100);
        exchanged = AssignedButtons(tvt::ReadFileLines(log)) == all;
    }
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    ASSERT_TRUE(exchanged) << tvt::ReadFileBytes(log) << in.Log();
    // The order of the replies: the query, the count, the scale and the filters, then the
    // assignments (asked for once the last function name came).
    std::vector<std::string> sync = Starting(lines, "msg Sync");
    auto first = [&](const std::string& what) {
        return std::find_if(sync.begin(), sync.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_LT(first("SyncCommandEvent hash="), first("item=4 ")) << tvt::ReadFileBytes(log);
    EXPECT_LT(first("item=4 "), first("item=14 ")) << tvt::ReadFileBytes(log);
    EXPECT_LT(first("item=14 "), first("item=11 ")) << tvt::ReadFileBytes(log);
    EXPECT_LT(first("item=11 "), first("item=6 ")) << tvt::ReadFileBytes(log);
    // The host is in front and its configuration is the layer's.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "fakeswhost.scg", 10000)) << in.Log();
    Sleep(300);

    // A push of the cap reaches the registered callback with the values of the driver's
    // RPC interface.
    ASSERT_TRUE(in.Play(simdev::Translation(300, 300, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    got = tvt::WaitForFileText(log, "motion ", 10000);
    ASSERT_NE(std::string::npos, got.find("motion ")) << got << in.Log();
    void* binding = nullptr;
    ASSERT_EQ(0u, VwmRpcBind(nullptr, &binding));
    bool same = false;
    int last[6] = {}, rpc6[6] = {};
    for (int i = 0; i < 100 && !same; ++i) {
        Sleep(50);
        int16_t rpc[6] = {};
        if (VwmRpcGetMotion(binding, rpc) != 0 || !LastMotion(log, last)) continue;
        for (int a = 0; a < 6; ++a) rpc6[a] = rpc[a];
        same = std::equal(last, last + 6, rpc6) && (last[0] || last[2]);
    }
    VwmRpcUnbind(&binding);
    EXPECT_TRUE(same) << tvt::ReadFileBytes(log);
    EXPECT_GT(last[0], 0) << tvt::ReadFileBytes(log);
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    got = tvt::WaitForFileText(log, "motion 0 0 0 0 0 0", 10000);
    EXPECT_NE(std::string::npos, got.find("motion 0 0 0 0 0 0")) << got;

    // The frame closes: the add-in exits.
    PostMessageW(FindWindowW(L"FakeSolidWorksFrame", nullptr), WM_CLOSE, 0, 0);
    got = tvt::WaitForFileText(log, "end", 15000);
    EXPECT_NE(std::string::npos, got.find("exit 1")) << got;
    EXPECT_TRUE(host.Wait(5000));
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
}

}  // namespace
