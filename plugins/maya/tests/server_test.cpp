// The plug-in in the fake Maya, a program of its own in front, against the real server
// with the simulated display model (a Helmora, type 29) and a configuration for the
// program that gives the application the buttons: the plug-in is told the device, its
// commands answer from it, and a push of the cap and a press run their procedures.
#include <algorithm>
#include "hostonserver.h"

namespace {

const uint16_t kDisplayModel = 0xC625;

bool MovedLine(const std::string& l) {
    return l.rfind("execute _KvoOnMotionEvent ", 0) == 0 &&
           l != "execute _KvoOnMotionEvent 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000";
}

class MayaServer : public ServerTest {};

TEST_F(MayaServer, ThePluginIsToldTheDeviceAndRunsTheProceduresOfMotionAndButtons) {
    HostOnServer in(L"kvo_maya_host", L"kvomaya", L"fakemaya.exe", L"046D:C625:0310",
                    {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"kvo_maya_host_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(in.StartHost(host, L"KvoMaya.mll", log));

    // The device: its type and its labels, asked as a script procedure would.
    std::string got = tvt::WaitForFileText(log, "run _KvoNumberOfButtons", 20000);
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    ASSERT_TRUE(tvt::HasLine(lines, "execute _KvoOnDeviceChanged")) << got << in.Log();
    EXPECT_TRUE(tvt::HasLine(lines, "run _KvoDeviceType -> ok 29")) << got;
    EXPECT_TRUE(tvt::HasLine(lines, "run _KvoNumberOfButtons -> ok 15")) << got;
    auto labels = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("run _KvoButtonLabels -q -> ok {\"", 0) == 0; });
    ASSERT_NE(lines.end(), labels) << got;
    EXPECT_EQ(15, std::count(labels->begin(), labels->end(), '"') / 2) << *labels;

    // A push of the cap moves; the rest gives zeros.
    EXPECT_TRUE(in.PushUntil(log, 300, 300, 0, MovedLine)) << tvt::ReadFileBytes(log) << in.Log();
    got = tvt::WaitForFileText(log, "execute _KvoOnMotionEvent 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000",
                               10000);
    EXPECT_NE(std::string::npos, got.find("_KvoOnMotionEvent 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000"))
        << got;

    // A press and a release of button 1.
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 1)));
    Sleep(150);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
    got = tvt::WaitForFileText(log, "execute _KvoOnButtonEvent 1 0", 10000);
    lines = tvt::ReadFileLines(log);
    EXPECT_TRUE(tvt::HasLine(lines, "execute _KvoOnButtonEvent 1 1")) << got << in.Log();
    EXPECT_TRUE(tvt::HasLine(lines, "execute _KvoOnButtonEvent 1 0")) << got;

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
