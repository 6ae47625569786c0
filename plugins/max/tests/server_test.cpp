// The plug-in in the fake 3ds max, a program of its own in front, against the real server
// with a simulated Tactimo Plus (type 15) and a configuration for the program that gives
// the application the buttons: the plug-in connects, the type's default table reaches
// the driver, the plug-in runs with the type's base scale of 0.25, and a device button
// assigned to one of the plug-in's own actions runs it. With a camera viewport, the
// device's motion moves the camera.
#include <stdio.h>
#include "hostonserver.h"

namespace {

const uint16_t kTactimoPlus = 0xC603;

class MaxServer : public ServerTest {};

TEST_F(MaxServer, TheTypesDefaultTableReachesTheDriverAndAButtonRunsItsOwnAction) {
    HostOnServer in(L"kvo_max_host", L"kvostd", L"fakemax.exe", L"046D:C603:0150",
                    {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"kvo_max_host_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(in.StartHost(host, L"KvoStd.dlu", log));

    // Button 2 of a Tactimo Plus runs the rolling filter's toggle (other types: a host
    // command); the press reaches the plug-in once its table is in the driver.
    std::string got;
    for (int i = 0; i < 20 && got.find("execute 28873961 40027") == std::string::npos; ++i) {
        // (its reports carry the buttons with the axes)
        ASSERT_TRUE(in.Play(simdev::Combined(kTactimoPlus, 1u << 1, 0, 0, 0, 0, 0, 0)));
        Sleep(150);
        ASSERT_TRUE(in.Play(simdev::Combined(kTactimoPlus, 0, 0, 0, 0, 0, 0, 0)));
        got = tvt::WaitForFileText(log, "execute 28873961 40027", 1000);
    }
    EXPECT_NE(std::string::npos, got.find("execute 28873961 40027")) << got << in.Log();
    // the host's command of another type's table did not run
    EXPECT_EQ(std::string::npos, got.find("execute 0 311")) << got;
    // the small device's base scale
    EXPECT_NE(std::string::npos, tvt::WaitForFileText(log, "base scale 0.25", 5000).find("base scale 0.25")) << got;
    // the labels of the type's table: button 2 the own action, button 8 the host's command
    const std::string serverLog = in.Log();
    EXPECT_NE(std::string::npos, serverLog.find("ButtonName: 2 is Toggle Rolling Filter")) << serverLog;
    EXPECT_NE(std::string::npos, serverLog.find("ButtonName: 8 is Undo")) << serverLog;

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

// The position and the undo entries of a "scene NAME X Y Z undo N" line of the host's log.
bool SceneLine(const std::string& line, float* x, float* y, float* z, int* entries) {
    char name[64];
    return sscanf(line.c_str(), "scene %63s %f %f %f undo %d", name, x, y, z, entries) == 5;
}

TEST_F(MaxServer, PushingTheCapMovesTheCameraAndReleasingLeavesOneUndoEntry) {
    HostOnServer in(L"kvo_max_nav", L"kvostdnav", L"fakemax.exe");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"kvo_max_nav_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(in.StartHost(host, L"KvoStd.dlu", log, L"-camera"));

    // the camera at (0, -100, 0) looks along +y: pushing the cap to the right moves it to
    // the right, along world x, and nowhere else
    const bool moved = in.PushUntil(log, 300, 0, 0, [](const std::string& line) {
        float x, y, z;
        int entries;
        return SceneLine(line, &x, &y, &z, &entries) && x > 1.0f;
    });
    ASSERT_TRUE(moved) << tvt::WaitForFileText(log, "never", 0) << in.Log();
    const std::string got = tvt::WaitForFileText(log, "undo 1", 10000);
    float x = 0, y = 0, z = 0;
    int entries = -1, most = 0;
    for (const std::string& line : tvt::ReadFileLines(log)) {
        if (SceneLine(line, &x, &y, &z, &entries) && entries > most)
            most = entries;
    }
    EXPECT_EQ(1, most) << got << (host.Running() ? "host running" : "host gone") << in.Log();
    EXPECT_EQ(1, entries) << got;
    EXPECT_GT(x, 1.0f) << got;
    EXPECT_NEAR(-100.0f, y, 0.5f) << got;
    EXPECT_NEAR(0.0f, z, 0.5f) << got;

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
