// The module in the fake AutoCAD program against the whole driver: the real server with
// the window-message transport (and its RPC interface), the UI layer and a simulated
// Tactimo Plus, and a configuration for the fake AutoCAD's executable on that transport.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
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

// The simulated Tactimo Plus makes a motion event when a translation and a rotation
// report have both arrived: a push of the cap sends the pair, and so does its return to rest.
bool Push(AcadInstall& in, int tx, int ty, int tz) {
    return in.Play(simdev::Translation(tx, ty, tz)) && in.Play(simdev::Rotation(0, 0, 0));
}

// The fake AutoCAD's log once it has not grown for a while (a sample still on its way may
// run the motion command once more).
std::string QuietLog(const std::wstring& log) {
    std::string got = tvt::ReadFileBytes(log);
    for (int quiet = 0, i = 0; quiet < 3 && i < 50; ++i) {
        Sleep(200);
        const std::string now = tvt::ReadFileBytes(log);
        quiet = now.size() == got.size() ? quiet + 1 : 0;
        got = now;
    }
    return got;
}

// The lines of the log from `from` on that begin with prefix.
std::vector<std::string> LinesFrom(const std::string& log, size_t from, const std::string& prefix) {
    std::vector<std::string> lines;
    for (size_t at = log.find(prefix, from); at != std::string::npos; at = log.find(prefix, at + 1))
        if (at == 0 || log[at - 1] == '\n') lines.push_back(log.substr(at, log.find('\n', at) - at));
    return lines;
}

// Waits until done holds for the log; the log.
std::string WaitLog(const std::wstring& log, const std::function<bool(const std::string&)>& done, DWORD ms) {
    std::string got = tvt::ReadFileBytes(log);
    for (DWORD waited = 0; !done(got) && waited < ms; waited += 100) {
        Sleep(100);
        got = tvt::ReadFileBytes(log);
    }
    return got;
}

// Waits until the log, from `from` on, holds a line beginning with prefix; the log.
std::string WaitFrom(const std::wstring& log, size_t from, const std::string& prefix, DWORD ms) {
    return WaitLog(log, [&](const std::string& got) { return !LinesFrom(got, from, prefix).empty(); }, ms);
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
    const HWND main = MainWindowOf(acad.Pid());
    ASSERT_NE(nullptr, main);

    // A push of the cap: the motion command is queued on AutoCAD's command line and runs.
    const std::string queued = "send 'KVO_MOTION\\n activate=0 wrapUp=1 echo=1";
    for (int i = 0; i < 3 && got.find("run KVO_MOTION") == std::string::npos; ++i) {
        ASSERT_TRUE(Push(in, 300, 0, 0));
        Sleep(200);
        ASSERT_TRUE(Push(in, 0, 0, 0));
        got = tvt::WaitForFileText(log, "run KVO_MOTION", 3000);
    }
    EXPECT_NE(std::string::npos, got.find(queued)) << got << in.Log();
    EXPECT_NE(std::string::npos, got.find("run KVO_MOTION")) << got;
    EXPECT_NE(std::string::npos, got.find("gs.beginInteractivity 0")) << got;

    // While the command runs, a push of the cap moves the view's camera (it starts at
    // (0,0,10)) from where the first push left it; the command reads the sample from the
    // server over RPC.
    got = QuietLog(log);
    ASSERT_EQ(std::string::npos, got.find("ended KVO_MOTION")) << got;
    const std::vector<std::string> updates = LinesFrom(got, 0, "gs.update 2 (");
    const std::string still = updates.empty() ? "gs.update 2 (0,0,10)" : updates.back();
    size_t from = got.size();
    auto movedOn = [&](const std::string& now) {
        const std::vector<std::string> lines = LinesFrom(now, from, "gs.update 2 (");
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l != still; }) != lines.end();
    };
    // (A loaded machine can leave a push's events behind: the push is tried again.)
    for (int i = 0; i < 3 && !movedOn(got); ++i) {
        ASSERT_TRUE(Push(in, 300, 0, 0));
        got = WaitLog(log, movedOn, 3000);
        ASSERT_TRUE(Push(in, 0, 0, 0));
    }
    EXPECT_TRUE(movedOn(got)) << still << "\n" << got.substr(from);
    // Space ends the command and keeps the view.
    PostMessageW(main, WM_KEYDOWN, VK_SPACE, 0);
    got = tvt::WaitForFileText(log, "ended KVO_MOTION", 5000);
    ASSERT_NE(std::string::npos, got.find("ended KVO_MOTION")) << got;
    EXPECT_EQ(std::string::npos, got.find("gs.setView")) << got;
    EXPECT_NE(std::string::npos, got.find("gs.endInteractivity")) << got;
    // Buttons are pressed once the application is idle.
    got = QuietLog(log);
    ASSERT_EQ(CountOf(got, "run KVO_MOTION"), CountOf(got, "ended KVO_MOTION")) << got;

    // Device button 1 of the Tactimo Plus queues the top view.
    const std::string top = "send '-view _top\\n activate=0 wrapUp=1 echo=0";
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC603, 1)));
    Sleep(200);
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC603, 0)));
    got = tvt::WaitForFileText(log, top, 5000);
    EXPECT_NE(std::string::npos, got.find(top)) << got;

    // Button 8 switches the motion to 2D: in this drawing, a volume, the cap then moves
    // the flat view record instead of the graphics view; a second press switches back.
    struct Step {
        const char* moves;       // what the push of the cap in that mode writes
        const char* untouched;   // what it does not
    } const steps[] = {{"setCurrentView ", "gs.update 2 ("}, {"gs.update 2 (", "setCurrentView "}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.moves);
        got = QuietLog(log);
        from = got.size();
        const size_t clicks = CountOf(got, "main lbuttondown");
        ASSERT_TRUE(in.Play(simdev::Buttons(0xC603, 0x80)));
        Sleep(200);
        ASSERT_TRUE(in.Play(simdev::Buttons(0xC603, 0)));
        got = WaitFrom(log, from, "main lbuttondown", 5000);
        ASSERT_EQ(clicks + 1, CountOf(got, "main lbuttondown")) << got.substr(from);
        got = QuietLog(log);
        from = got.size();
        for (int i = 0; i < 3 && LinesFrom(got, from, step.moves).empty(); ++i) {
            ASSERT_TRUE(Push(in, 300, 0, 0));
            Sleep(200);
            ASSERT_TRUE(Push(in, 0, 0, 0));
            got = WaitFrom(log, from, step.moves, 3000);
        }
        EXPECT_FALSE(LinesFrom(got, from, step.moves).empty()) << got.substr(from);
        PostMessageW(main, WM_KEYDOWN, VK_SPACE, 0);
        got = QuietLog(log);
        EXPECT_FALSE(LinesFrom(got, from, "run KVO_MOTION").empty()) << got.substr(from);
        EXPECT_EQ(CountOf(got, "run KVO_MOTION"), CountOf(got, "ended KVO_MOTION")) << got.substr(from);
        EXPECT_TRUE(LinesFrom(got, from, step.untouched).empty()) << got.substr(from);
    }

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
