// The plug-in's device on the whole driver: the real server with the shared-memory
// transport, the UI layer and the simulated display model (type 29); the host a program
// of its own in front, on the link through the suite's client library, with a
// configuration for its executable that gives the application the buttons. Then the
// plug-in module itself, started by a host program that serves the toolkit's calls.
#include <string>
#include <vector>
#include "ui_server_install.h"

namespace {

const uint16_t kDisplayModel = 0xC625;
const wchar_t kConfig[] = L"proehost.scg";

const wchar_t kHelmoraDevice[] = L"046D:C625:0310";

struct ProEInstall : ovt::UiServerInstall {
    explicit ProEInstall(const wchar_t* device = kHelmoraDevice)
        : UiServerInstall(L"kvoproe_server", L"kvoproe", device)
    {
        AddDeliverable(L"OvTrans\\h80trans.dll");
        AddConfig(kConfig, L"Pro/ENGINEER test host", L"proehost.exe", L"H80_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
        AddConfig(L"proetkhost.scg", L"Pro/ENGINEER toolkit test host", L"proetkhost.exe", L"H80_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
    std::wstring ConfigPath() const { return Dir() + L"\\en_us\\profiles\\default\\" + kConfig; }
};

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

class ProEServer : public ServerTest {
protected:
    // The host program (a folder of the tests of the same name) started with its log in a
    // scratch folder of that name; the log's path.
    std::wstring StartHost(tvt::Process& host, const std::wstring& program, const std::wstring& scratch)
    {
        const std::wstring log = tvt::ScratchDir(scratch) + L"\\host.txt";
        EXPECT_TRUE(host.Start(tvt::Quote(tvt::TestDir() + L"\\" + program + L"\\" + program + L".exe") + L" " +
                               tvt::Quote(log)));
        return log;
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        ovt::RemoveUserProfiles();
    }
    void TearDown() override
    {
        ServerTest::TearDown();
        ovt::RemoveUserProfiles();
    }
};

TEST_F(ProEServer, TheDeviceOnTheClientLibraryGetsTheDriversFunctionsSettingsAndButtons)
{
    ProEInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    tvt::Process host;
    const std::wstring log = StartHost(host, L"proehost", L"kvoproe_host_log");

    // The device type, the settings and the driver's functions: those of the configuration
    // (the host writes them after "OnFunctionsChanged", the last one last).
    const std::vector<std::string> functions = ovt::DriverFunctions(in.ConfigPath());
    ASSERT_FALSE(functions.empty());
    std::string got = tvt::WaitForFileText(log, functions.back() + "\n", 30000);
    ASSERT_NE(std::string::npos, got.find("OnFunctionsChanged")) << got << in.Log();
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    EXPECT_TRUE(tvt::HasLine(lines, "type 29 buttons 15")) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "assigned")) << got;
    EXPECT_EQ(functions, Starting(lines, "SetFunction ")) << got;
    // The factory configuration: translations and rotations on, no dominant axis,
    // sensitivity 1.
    for (const char* line : {"OnTranslationsChanged 1", "OnRotationsChanged 1", "OnDominantChanged 0",
                             "OnSensitivityChanged 1"})
        EXPECT_TRUE(tvt::HasLine(lines, line)) << line << "\n" << got;

    // The UI layer took the assignment and the label.
    std::string serverLog = in.Log();
    EXPECT_NE(std::string::npos, serverLog.find("ButtonAssignmentAbsolute: 3 to 7")) << serverLog;
    EXPECT_NE(std::string::npos, serverLog.find("ButtonName: 1 is Extrude")) << serverLog;

    // The labelled button of the device: the host's own, on its thread.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "proehost.scg", 10000)) << in.Log();
    Sleep(300);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 1)));
    Sleep(150);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
    got = tvt::WaitForFileText(log, "OnButton release 1", 10000);
    lines = tvt::ReadFileLines(log);
    EXPECT_EQ(1u, Starting(lines, "OnButton press 1").size()) << got << in.Log();
    EXPECT_TRUE(tvt::HasLine(lines, "OnButton press 1")) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "OnButton release 1")) << got;
    EXPECT_EQ(std::string::npos, got.find("(other thread)")) << got;

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

// The plug-in module started by its host on a Helmora: it stays with its menu, and device
// button 7 runs the top view of the factory mapping (its matrix, then a refit).
TEST_F(ProEServer, ThePluginOnAHelmoraRunsTheTopViewFromDeviceButtonSeven)
{
    ProEInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    tvt::Process host;
    const std::wstring log = StartHost(host, L"proetkhost", L"kvoproe_tkhost_log");
    std::string got = tvt::WaitForFileText(log, "initialized", 30000);
    ASSERT_NE(std::string::npos, got.find("initialized")) << got << in.Log();
    EXPECT_NE(std::string::npos, got.find("ProMenubarMenuAdd KvoProE -KVO MENU Help 0 kvoproengineer.txt")) << got;
    // The factory mapping of the host's mode reached the driver: button 7 is labelled.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "ButtonName: 7 is Top View (Kvo)", 10000)) << in.Log();

    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 1u << 6)));
    got = tvt::WaitForFileText(log, "ProViewRefit", 10000);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
    const std::vector<std::string> lines = tvt::ReadFileLines(log);
    const std::vector<std::string> views = Starting(lines, "ProView");
    EXPECT_EQ((std::vector<std::string>{"ProViewMatrixSet 1 0 0 0 0 0 1 0 0 -1 0 0 0 0 0 1", "ProViewRefit"}), views)
        << got << in.Log();

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

// On a device of another class the plug-in unloads itself: no menu, no mapping.
TEST_F(ProEServer, ThePluginOnARoamettUnloadsWithoutAMenu)
{
    ProEInstall in(L"046D:C623:0100");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    tvt::Process host;
    const std::wstring log = StartHost(host, L"proetkhost", L"kvoproe_tkhost_roamett");
    const std::string got = tvt::WaitForFileText(log, "initialized", 30000);
    ASSERT_NE(std::string::npos, got.find("initialized")) << got << in.Log();
    const std::vector<std::string> lines = tvt::ReadFileLines(log);
    EXPECT_TRUE(Starting(lines, "ProMenu").empty()) << got;
    EXPECT_TRUE(Starting(lines, "ProModeCurrentGet").empty()) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "ProWcharSizeVerify 2")) << got;

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
