// The add-in on the whole driver: the real server with the shared-memory transport, the
// UI layer and the simulated display model (type 29); the host a program of its own in
// front (the fake Inventor with the add-in object), on the link through the suite's
// client library, with a configuration for its executable that gives the application
// the buttons.
#include <string>
#include <vector>
#include "ui_server_install.h"

namespace {

const uint16_t kDisplayModel = 0xC625;
const wchar_t kConfig[] = L"invhost.scg";

struct InventorInstall : ovt::UiServerInstall {
    InventorInstall() : UiServerInstall(L"invbridge_server", L"invbridge", L"046D:C625:0310") {
        AddDeliverable(L"OvTrans\\h80trans.dll");
        AddConfig(kConfig, L"Inventor test host", L"invhost.exe", L"H80_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

class InventorServer : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ovt::RemoveUserProfiles();
    }
    void TearDown() override {
        ServerTest::TearDown();
        ovt::RemoveUserProfiles();
    }
};

TEST_F(InventorServer, TheQueryPushesTheConfigurationTheSettingsDialogSwitchesRotationsAndAViewButtonTurnsTheCamera) {
    InventorInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"invbridge_host_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(host.Start(tvt::Quote(tvt::TestDir() + L"\\invhost\\invhost.exe") + L" " + tvt::Quote(log)));

    // The event window connects; the driver's query runs the full synchronisation, which
    // creates the environment's first configuration and pushes it.
    std::string got = tvt::WaitForFileText(log, "slot 1 view", 30000);
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    ASSERT_TRUE(tvt::HasLine(lines, "slot 1 view 10754")) << got << in.Log();
    EXPECT_TRUE(tvt::HasLine(lines, "activated 0")) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "link connected 1 type 29 buttons 21")) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "initialised E2EPartEnvironment Part 1")) << got;
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "ButtonName: 1 is Top", 10000)) << in.Log();
    const std::string serverLog = in.Log();
    EXPECT_NE(std::string::npos, serverLog.find("string=Inventor Part 1")) << serverLog;

    // Rotations unchecked in the device settings dialog switch the driver's filter.
    got = tvt::WaitForFileText(log, "driver rotations", 10000);
    lines = tvt::ReadFileLines(log);
    EXPECT_TRUE(tvt::HasLine(lines, "driver rotations 1 -> 0")) << got << in.Log();

    // Device button 1 holds the view item: the host's camera turns, on the host's thread.
    Sleep(300);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 1)));
    Sleep(150);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
    got = tvt::WaitForFileText(log, "camera ", 10000);
    lines = tvt::ReadFileLines(log);
    EXPECT_TRUE(tvt::HasLine(lines, "camera 10754 applied on the host thread")) << got << in.Log();

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
