// The module in the fake AutoCAD program against the whole driver: the real server with
// the window-message transport (and its RPC interface), the UI layer and a simulated
// Tactimo Plus, and a configuration for the fake AutoCAD's executable on that transport.
#include <string>
#include "ui_server_install.h"

namespace {

struct AcadInstall : ovt::UiServerInstall {
    AcadInstall() : UiServerInstall(L"acadkvo17_server", L"acad", L"046D:C603:0200") {
        AddVwmTransport();
        AddConfig(L"fakeacad.scg", L"Fake AutoCAD", L"fakeacad.exe", L"VWM_TRANSPORT", {});
    }
};

struct WindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK MatchMainWindow(HWND w, LPARAM p) {
    WindowSearch* s = reinterpret_cast<WindowSearch*>(p);
    DWORD owner = 0;
    wchar_t name[64] = {};
    GetWindowThreadProcessId(w, &owner);
    GetClassNameW(w, name, 64);
    if (owner != s->pid || wcscmp(name, L"FakeAcadMain") != 0) return TRUE;
    s->found = w;
    return FALSE;
}

// The fake AutoCAD's main window in the process.
HWND MainWindowOf(DWORD pid) {
    WindowSearch search = {pid, nullptr};
    EnumWindows(MatchMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class AcadServer : public ServerTest {};

TEST_F(AcadServer, TheModuleAttachesToTheDeviceAndTheCapStartsTheMotionCommandThatMovesTheView) {
    AcadInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"acadkvo17_server_log") + L"\\acad.txt";
    tvt::Process acad;
    ASSERT_TRUE(acad.Start(tvt::Quote(tvt::TestDir() + L"\\fakeacad.exe") + L" " + tvt::Quote(log) + L" " +
                           tvt::Quote(tvt::BinDir() + L"\\acadkvo17.arx")));

    const std::string attached = "print \\n[Marovin] Tactimo Plus attached!\\n";
    std::string got = tvt::WaitForFileText(log, attached, 20000);
    ASSERT_NE(std::string::npos, got.find(attached)) << got << in.Log();
    EXPECT_NE(std::string::npos, got.find("InitAcUiDLL")) << got;
    EXPECT_EQ(std::string::npos, got.find("not found")) << got;
    // The server took the fake AutoCAD as its target, with its configuration.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "fakeacad.scg", 10000)) << in.Log();
    Sleep(300);

    // A push of the cap: the motion command is queued on AutoCAD's command line and runs.
    const std::string queued = "send 'KVO_MOTION\\n activate=0 wrapUp=1 echo=1";
    for (int i = 0; i < 3 && got.find("run KVO_MOTION") == std::string::npos; ++i) {
        ASSERT_TRUE(in.Play(simdev::Translation(300, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
        Sleep(200);
        ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)));
        got = tvt::WaitForFileText(log, "run KVO_MOTION", 3000);
    }
    EXPECT_NE(std::string::npos, got.find(queued)) << got << in.Log();
    EXPECT_NE(std::string::npos, got.find("run KVO_MOTION")) << got;

    // While the command runs, pushes of the cap move the view's camera (it starts at
    // (0,0,10)); the command reads each sample from the server over RPC.
    const std::string moved = "gs.update 2 (";
    for (int i = 0; i < 5 && CountOf(got, moved) == CountOf(got, "gs.update 2 (0,0,10)"); ++i) {
        ASSERT_TRUE(in.Play(simdev::Translation(300, 0, 0)));
        Sleep(300);
        ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)));
        Sleep(200);
        got = tvt::ReadFileBytes(log);
    }
    ASSERT_GT(CountOf(got, moved), CountOf(got, "gs.update 2 (0,0,10)")) << got;
    EXPECT_NE(std::string::npos, got.find("gs.beginInteractivity 0")) << got;
    // Space ends the command and keeps the view.
    const HWND main = MainWindowOf(acad.Pid());
    ASSERT_NE(nullptr, main);
    PostMessageW(main, WM_KEYDOWN, VK_SPACE, 0);
    got = tvt::WaitForFileText(log, "ended KVO_MOTION", 5000);
    ASSERT_NE(std::string::npos, got.find("ended KVO_MOTION")) << got;
    EXPECT_EQ(std::string::npos, got.find("gs.setView")) << got;
    EXPECT_NE(std::string::npos, got.find("gs.endInteractivity")) << got;
    // A sample still on its way may start the command once more, which ends at rest; the
    // button is pressed once the application is idle.
    for (int quiet = 0, i = 0; quiet < 3 && i < 50; ++i) {
        Sleep(200);
        const std::string now = tvt::ReadFileBytes(log);
        quiet = now.size() == got.size() ? quiet + 1 : 0;
        got = now;
    }
    ASSERT_EQ(CountOf(got, "run KVO_MOTION"), CountOf(got, "ended KVO_MOTION")) << got;

    // Device button 1 of the Tactimo Plus queues the top view.
    const std::string top = "send '-view _top\\n activate=0 wrapUp=1 echo=0";
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC603, 1)));
    Sleep(200);
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC603, 0)));
    got = tvt::WaitForFileText(log, top, 5000);
    EXPECT_NE(std::string::npos, got.find(top)) << got;

    // Closing AutoCAD: the first quit waits for the application's shutdown, then AutoCAD goes.
    PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(acad.Wait(10000, &code)) << tvt::ReadFileBytes(log);
    EXPECT_EQ(0u, code);
    got = tvt::ReadFileBytes(log);
    const size_t vetoed = got.find("quit vetoed"), quit = got.find("\nquit\n");
    EXPECT_NE(std::string::npos, vetoed) << got;
    EXPECT_NE(std::string::npos, quit) << got;
    EXPECT_LT(vetoed, quit) << got;
    EXPECT_NE(std::string::npos, got.find("removeGroup ACADKVOCMD")) << got;

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
}

}  // namespace
