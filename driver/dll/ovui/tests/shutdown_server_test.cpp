// The real server asked to shut down while its thread is inside a modal loop of the UI
// layer: the macro editor open, a prompt with no owner (an application's "reload" asks
// first). Each time the server ends with 0 within the fixture's wait.
#include "ui_server_install.h"
#include <string>
#include "hvtsrvres.h"
#include "zi.h"

namespace {

struct ShutdownInstall : ovt::UiServerInstall {
    ShutdownInstall() : UiServerInstall(L"ovui_shutdown_server", L"ovshut") {
        AddVwmTransport();
        AddConfig(L"vwmclient.scg", L"Sync client", L"vwmclient.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

typedef ovt::UserProfilesServerTest UiShutdownServer;

TEST_F(UiShutdownServer, ShutdownWhileTheMacroEditorIsOpenEndsTheServer) {
    ShutdownInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    HWND frame = ovt::WaitForProcessDialog(server.Pid(), IDC_FRAME_CLOSE, false, 10000);
    ASSERT_NE(nullptr, frame) << in.Log();
    ASSERT_TRUE(PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDM_PANEL_NEW_COMMAND, 0), 0));
    ASSERT_NE(nullptr, ovt::WaitForProcessDialog(server.Pid(), IDC_MACRO_TEXT, true, 10000)) << in.Log();
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
}

// The application runs "reload" through settings sync; the layer asks first, in a
// message box with no owner while the panel is hidden.
TEST_F(UiShutdownServer, ShutdownWhileAPromptIsOpenEndsTheServer) {
    ShutdownInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring dir = tvt::ScratchDir(L"ovui_shutdown_prompt");
    const std::wstring out = dir + L"\\sync.txt";
    tvt::Process client;
    ASSERT_TRUE(ovt::StartSyncClient(client, dir, "cmd " + std::to_string(ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION) + " 57\n",
                                     out));
    bool asked = false;
    for (int i = 0; i < 200 && !asked; ++i) {
        asked = !tvt::FindDialogs(server.Pid()).empty();
        if (!asked) Sleep(50);
    }
    ASSERT_TRUE(asked) << tvt::ReadFileBytes(out) << in.Log();
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    client.Kill();
}

}  // namespace
