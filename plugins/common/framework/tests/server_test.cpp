// The framework's link on the whole driver: the real server with the window-message
// transport, the UI layer, its English resources and the simulated display model
// (type 29); the host a program of its own in front, with a configuration for its
// executable.
#include <algorithm>
#include <string>
#include <vector>
#include "ui_server_install.h"

namespace {

const uint16_t kDisplayModel = 0xC625;

// The installation, with a configuration for the host's executable that gives the
// application the buttons.
struct HostInstall : ovt::UiServerInstall {
    explicit HostInstall(const wchar_t* name = L"kvo_framework_host", const wchar_t* exe = L"kvotesthost.exe")
        : UiServerInstall(name, L"kvofw", L"046D:C625:0310") {
        AddVwmTransport();
        AddConfig(kConfig, L"Framework test host", exe, L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
    std::wstring ConfigPath() const { return Dir() + L"\\en_us\\profiles\\default\\" + kConfig; }
    static constexpr const wchar_t* kConfig = L"kvotesthost.scg";
};

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    size_t n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

// The six axes of a motion line "<what> 2 tx ty tz rx ry rz".
bool Axes(const std::string& line, const std::string& what, double* axes) {
    return sscanf(line.c_str(), (what + " 2 %lf %lf %lf %lf %lf %lf").c_str(), &axes[0], &axes[1], &axes[2], &axes[3],
                  &axes[4], &axes[5]) == 6;
}

// The six axes of the host's last motion line "DeliverMotion 2 tx ty tz rx ry rz".
bool LastMotion(const std::wstring& log, double* axes) {
    std::vector<std::string> motion = Starting(tvt::ReadFileLines(log), "DeliverMotion 2 ");
    return !motion.empty() && Axes(motion.back(), "DeliverMotion", axes);
}

class FrameworkServer : public ServerTest {};

TEST_F(FrameworkServer, AHostOnTheLinkGetsTheDeviceItsFunctionsMotionAndButtons) {
    HostInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"kvo_framework_host_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(host.Start(tvt::Quote(tvt::TestDir() + L"\\kvotesthost.exe") + L" " + tvt::Quote(log)));
    const std::vector<std::string> functions = ovt::DriverFunctions(in.ConfigPath());
    ASSERT_FALSE(functions.empty());

    // The device type, then the driver's functions: those of the configuration.
    std::string got = tvt::WaitForFileText(log, "ResendAssignments", 20000);
    ASSERT_NE(std::string::npos, got.find("ResendAssignments")) << got << in.Log();
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    EXPECT_TRUE(tvt::HasLine(lines, "type 29")) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "SetFunctionCount " + std::to_string(functions.size()))) << got;
    // (a query of the layer may ask for the list a second time)
    std::vector<std::string> set = Starting(lines, "SetFunction ");
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    std::vector<std::string> expected = functions;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, set) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "NotifyFunctionsChanged")) << got;
    // The host is in front and its configuration is the layer's.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "kvotesthost.scg", 10000)) << in.Log();
    Sleep(300);

    // A push of the cap. The display model reports translation and rotation in pairs,
    // and its device layer turns the report's (x, y, z) into Tx = x, Ty = -z, Tz = -y;
    // the protocol negates Tz and Rz once more, so the plug-in sees Tx and Tz with the
    // report's signs of x and y.
    ASSERT_TRUE(in.Play(simdev::Translation(300, 300, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    double a[6] = {};
    std::string seen = tvt::WaitForFileText(log, "DeliverMotion 2 ", 10000);
    ASSERT_TRUE(LastMotion(log, a)) << seen;
    EXPECT_GT(a[0], 0) << seen;
    EXPECT_EQ(0, a[1]) << seen;
    EXPECT_GT(a[2], 0) << seen;
    EXPECT_EQ(0, a[3]) << seen;
    // A twist, the same for Rx and Rz. (The pair that ends the push gives the zero
    // event; the twist is reported once more, as a hand holding it would.)
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(-300, -300, 0)));
        Sleep(100);
    }
    bool twisted = false;
    for (int i = 0; i < 100 && !twisted; ++i) {
        Sleep(50);
        twisted = LastMotion(log, a) && a[3] != 0 && a[0] == 0;
    }
    ASSERT_TRUE(twisted) << tvt::ReadFileBytes(log);
    EXPECT_LT(a[3], 0);
    EXPECT_EQ(0, a[4]);
    EXPECT_LT(a[5], 0);
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    got = tvt::WaitForFileText(log, "DeliverMotion 4 0 0 0 0 0 0", 10000);
    EXPECT_NE(std::string::npos, got.find("DeliverMotion 4 0 0 0 0 0 0")) << got;

    // A press and a release of button 1 (application button 1).
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 1)));
    Sleep(150);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
    got = tvt::WaitForFileText(log, "DeliverButton release 1", 10000);
    lines = tvt::ReadFileLines(log);
    EXPECT_EQ(1u, Count(lines, "DeliverButton press 1")) << got;
    EXPECT_EQ(1u, Count(lines, "DeliverButton release 1")) << got;

    // The server restarts: the link registers again and gets the functions again.
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    bool again = false;
    for (int i = 0; i < 200 && !again; ++i) {
        Sleep(100);
        again = Count(tvt::ReadFileLines(log), "ResendAssignments") >= 2;
    }
    ASSERT_TRUE(again) << tvt::ReadFileBytes(log) << in.Log();
    lines = tvt::ReadFileLines(log);
    EXPECT_GE(Starting(lines, "SetFunction ").size(), 2 * functions.size());
    // (the new server writes a new log)
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "kvotesthost.scg", 10000)) << in.Log();
    Sleep(300);
    ASSERT_TRUE(in.Click(0x2));
    got = tvt::WaitForFileText(log, "DeliverButton release 2", 10000);
    EXPECT_NE(std::string::npos, got.find("DeliverButton press 2")) << got << in.Log();

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

// A plug-in's view: the device interface with a controller. The host gives device
// button 3 the absolute function 7 (application button 7) when it is connected.
TEST_F(FrameworkServer, APluginThroughTheDeviceInterfaceGetsScaledMotionAndItsOwnButton) {
    // (The assignment changes the configuration, which the server saves for the user.)
    ovt::RemoveUserProfiles();
    struct Cleanup {
        ~Cleanup() { ovt::RemoveUserProfiles(); }
    } cleanup;
    HostInstall in(L"kvo_framework_device", L"kvodevicehost.exe");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"kvo_framework_device_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(host.Start(tvt::Quote(tvt::TestDir() + L"\\kvodevicehost.exe") + L" " + tvt::Quote(log) + L" 3 7"));

    std::string got = tvt::WaitForFileText(log, "assigned", 20000);
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    ASSERT_TRUE(tvt::HasLine(lines, "OnConnected")) << got << in.Log();
    EXPECT_TRUE(tvt::HasLine(lines, "type 29 buttons 15")) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "assigned")) << got;
    got = tvt::WaitForFileText(log, "OnFunctionsChanged", 20000);
    ASSERT_NE(std::string::npos, got.find("OnFunctionsChanged")) << got << in.Log();
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "kvotesthost.scg", 10000)) << in.Log();
    Sleep(300);

    // A push of the cap: what the controller gets is half of what the driver sent.
    ASSERT_TRUE(in.Play(simdev::Translation(300, 300, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    got = tvt::WaitForFileText(log, "OnMotion 2 ", 10000);
    lines = tvt::ReadFileLines(log);
    auto scaled = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.compare(0, 11, "OnMotion 2 ") == 0;
    });
    ASSERT_NE(lines.end(), scaled) << got;
    ASSERT_NE(lines.begin(), scaled);
    double raw[6] = {}, delivered[6] = {};
    ASSERT_TRUE(Axes(*(scaled - 1), "FilterMotion", raw)) << got;
    ASSERT_TRUE(Axes(*scaled, "OnMotion", delivered)) << got;
    EXPECT_GT(raw[0], 0) << got;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(raw[i] * 0.5, delivered[i]) << i << "\n" << got;
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    got = tvt::WaitForFileText(log, "OnMotion 4 0 0 0 0 0 0", 10000);
    EXPECT_NE(std::string::npos, got.find("OnMotion 4 0 0 0 0 0 0")) << got;

    // Device button 3 now runs application button 7.
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0x4)));
    Sleep(150);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
    got = tvt::WaitForFileText(log, "OnButton release 7", 10000);
    lines = tvt::ReadFileLines(log);
    EXPECT_EQ(1u, Count(lines, "OnButton press 7")) << got << in.Log();
    EXPECT_EQ(1u, Count(lines, "OnButton release 7")) << got;
    EXPECT_EQ(0u, Count(lines, "OnButton press 3")) << got;

    // Buttons 1 and 2 were never assigned by the host: the resend at the end of the
    // start-up left them as the configuration has them (application buttons 1 and 2).
    for (int button : {1, 2}) {
        const std::string number = std::to_string(button);
        ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 1u << (button - 1))));
        Sleep(150);
        ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
        got = tvt::WaitForFileText(log, "OnButton release " + number, 10000);
        lines = tvt::ReadFileLines(log);
        EXPECT_EQ(1u, Count(lines, "OnButton press " + number)) << got << in.Log();
    }

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
