// The real server shows its control panel: KvoSrv started with -showGUI over the
// simulated display model, the window-message transport and the en_us locale library,
// in a fresh installation. The frame is a visible window of the server's process sized
// to its button page, its auto-save item checked (choosing it turns saving off); a
// layout command redraws the device's display and is stored; About shows the device
// and is closed by the test's dialog watcher; closing hides the frame; the shutdown
// stores the frame's position. Save as opens the Save dialog in the server's process;
// the name typed there is the name of the user configuration written.
#include "ui_server_install.h"
#include <string>
#include <vector>
#include "hvtini.h"
#include "hvtsrvres.h"

namespace {

struct PanelInstall : ovt::UiServerInstall {
    PanelInstall() : UiServerInstall(L"ovui_panel_server", L"ovpanel", L"046D:C625:0310") { AddVwmTransport(); }
    std::string Screen() {
        char answer[8192] = {};
        SimDevRemoteCommand(pipe.c_str(), "screen 1", answer, sizeof answer, 5000);
        return answer;
    }
};

std::wstring WindowText(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

class UiPanelServer : public ServerTest {};

TEST_F(UiPanelServer, ShownFrameLayoutAboutCloseAndShutdown) {
    PanelInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet -showGUI")) << in.Log();
    HWND frame = ovt::WaitForProcessDialog(server.Pid(), IDC_FRAME_CLOSE, true, 20000);
    ASSERT_NE(nullptr, frame) << in.Log();
    HWND page = FindWindowExW(frame, nullptr, L"#32770", nullptr);
    ASSERT_NE(nullptr, page);
    RECT frameRect, pageRect;
    GetWindowRect(frame, &frameRect);
    GetWindowRect(page, &pageRect);
    EXPECT_EQ(pageRect.right - pageRect.left + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME),
              frameRect.right - frameRect.left);
    EXPECT_GT(frameRect.bottom - frameRect.top, pageRect.bottom - pageRect.top);
    // A fresh installation stores no auto-save setting: the layer saves automatically and
    // its menu item is checked, so choosing it turns saving off (stored at once).
    int32_t autoSave = -1;
    ASSERT_NE(0u, OvInitGetAutoSave(&autoSave));
    ASSERT_TRUE(PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDM_PANEL_AUTOSAVE, 0), 0));
    for (DWORD waited = 0; OvInitGetAutoSave(&autoSave) != 0 && waited < 5000; waited += 50) Sleep(50);
    EXPECT_EQ(0, autoSave) << in.Log();

    // Short strings: the display is drawn anew in three columns of two rows.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "Windows Created", 10000)) << in.Log();
    Sleep(1000);
    std::string before = in.Screen();
    ASSERT_EQ(0u, before.rfind("ok ", 0)) << before;
    ASSERT_TRUE(PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDM_PANEL_SHORT_STRINGS, 0), 0));
    std::string after = before;
    for (DWORD waited = 0; after == before && waited < 5000; waited += 100) {
        Sleep(100);
        after = in.Screen();
    }
    EXPECT_NE(before, after);
    uint32_t layout = 0;
    EXPECT_EQ(0u, OvInitGetLCDLayout(&layout));
    EXPECT_EQ(3u, layout & 0xF);          // columns
    EXPECT_EQ(2u, layout >> 4 & 0xF);     // rows

    // About, closed by the watcher.
    ASSERT_TRUE(PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDM_PANEL_ABOUT, 0), 0));
    HWND about = ovt::WaitForProcessDialog(server.Pid(), IDC_ABOUT_DEVICE, true, 10000);
    ASSERT_NE(nullptr, about);
    EXPECT_EQ(L"Helmora", WindowText(GetDlgItem(about, IDC_ABOUT_DEVICE)));
    EXPECT_EQ(L"5.9.2", WindowText(GetDlgItem(about, IDC_ABOUT_VERSION)));
    PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    for (DWORD waited = 0; IsWindow(about) && waited < 5000; waited += 50) Sleep(50);
    EXPECT_FALSE(IsWindow(about));

    // Closing only hides the frame.
    ASSERT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
    for (DWORD waited = 0; IsWindowVisible(frame) && waited < 5000; waited += 50) Sleep(50);
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_TRUE(IsWindow(frame));
    GetWindowRect(frame, &frameRect);

    in.ShutDownCleanly(server);
    int32_t x = -1, y = -1;
    EXPECT_EQ(0u, OvInitGetWndCoordinate(3, &x, &y));
    EXPECT_EQ(frameRect.left, x);
    EXPECT_EQ(frameRect.top, y);
}

class UiSaveServer : public ovt::UserProfilesServerTest {};

TEST_F(UiSaveServer, SaveAsWritesTheNameTypedIntoTheDialog) {
    PanelInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    HWND frame = ovt::WaitForProcessDialog(server.Pid(), IDC_FRAME_CLOSE, false, 20000);
    ASSERT_NE(nullptr, frame) << in.Log();
    ASSERT_TRUE(PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDM_PANEL_SAVE_AS, 0), 0));
    HWND save = ovt::WaitForProcessDialog(server.Pid(), IDC_SAVE_SAVE, true, 10000);
    ASSERT_NE(nullptr, save) << in.Log();
    ASSERT_TRUE(SetDlgItemTextW(save, IDC_SAVE_NAME, L"Typed at the server"));
    PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDC_SAVE_SAVE, BN_CLICKED), (LPARAM)GetDlgItem(save, IDC_SAVE_SAVE));
    for (DWORD waited = 0; IsWindow(save) && waited < 10000; waited += 50) Sleep(50);
    EXPECT_FALSE(IsWindow(save));
    std::vector<std::wstring> saved = ovt::UserProfileFiles();
    ASSERT_EQ(1u, saved.size()) << in.Log();
    EXPECT_NE(std::wstring::npos, saved[0].find(L"user00.scg"));
    std::wstring text = ovt::ReadUtf16(saved[0]);
    EXPECT_NE(std::wstring::npos, text.find(L"\"Typed at the server\"")) << std::string(text.begin(), text.end());
    EXPECT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "OvUi->Save: Wrote Config File ", 5000)) << in.Log();
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
}

}  // namespace
