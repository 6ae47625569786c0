// A user macro made in the control panel of the real server: the panel frame's New
// command opens the macro editor in the server's process; a name and keys posted to it
// and Save add the macro; the application (a window-message client in a process of its
// own, whose configuration lets it control the buttons) hears the new number of
// functions, and when it ends the auto-saved user configuration holds the macro with
// its key events.
#include "ui_server_install.h"
#include <string>
#include <vector>
#include "hvtsrvres.h"
#include "zisynchash.h"

namespace {

struct MacroInstall : ovt::UiServerInstall {
    MacroInstall() : UiServerInstall(L"ovui_macro_editor_server", L"ovmacro") {
        AddVwmTransport();
        AddConfig(L"vwmclient.scg", L"Macro client", L"vwmclient.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

uint32_t KeyData(uint32_t key, bool release) {
    uint32_t data = 1 | MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16;
    return release ? data | 0xC0000000u : data;
}

class UiMacroEditorServer : public ServerTest {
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

TEST_F(UiMacroEditorServer, NewCommandAddsAMacroTheApplicationHearsOfAndAutoSaveKeeps) {
    MacroInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring dir = tvt::ScratchDir(L"ovui_macro_client");
    const std::wstring out = dir + L"\\sync.txt", made = dir + L"\\made";
    const std::string narrowDir(dir.begin(), dir.end());
    const std::string hs = std::to_string(ZiSyncHash("vwmclient.exe", 260) & 0xFFFF);
    const std::string script = "get 4 0\nwait 1\nuntil " + narrowDir + "\\made\n";
    tvt::Process client;
    ASSERT_TRUE(ovt::StartSyncClient(client, dir, script, out));
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\made", 20000)) << tvt::ReadFileBytes(out) << in.Log();
    const std::string before = "recv set item=4 hash=" + hs + " l=";
    ASSERT_NE(std::string::npos, tvt::ReadFileBytes(out).find(before)) << tvt::ReadFileBytes(out);

    // The panel's frame is hidden; its New command opens the editor.
    HWND frame = ovt::WaitForProcessDialog(server.Pid(), IDC_FRAME_CLOSE, false, 10000);
    ASSERT_NE(nullptr, frame) << in.Log();
    ASSERT_TRUE(PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDM_PANEL_NEW_COMMAND, 0), 0));
    HWND editor = ovt::WaitForProcessDialog(server.Pid(), IDC_MACRO_TEXT, true, 10000);
    ASSERT_NE(nullptr, editor) << in.Log();
    ASSERT_TRUE(SetDlgItemTextW(editor, IDC_MACRO_NAME, L"Paste twice"));
    HWND field = GetDlgItem(editor, IDC_MACRO_TEXT);
    const std::vector<std::pair<uint32_t, bool>> keys = {{VK_CONTROL, true}, {'V', true}, {'V', false}, {'V', true},
                                                         {'V', false},       {VK_CONTROL, false}, {VK_TAB, true},
                                                         {VK_TAB, false}};
    for (const auto& k : keys) PostMessageW(field, k.second ? WM_KEYDOWN : WM_KEYUP, k.first, KeyData(k.first, !k.second));
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(editor, IDOK));
    for (DWORD waited = 0; IsWindow(editor) && waited < 5000; waited += 50) Sleep(50);
    EXPECT_FALSE(IsWindow(editor));

    // The application hears one function more than before.
    std::string got = tvt::ReadFileBytes(out);
    size_t at = got.find(before);
    ASSERT_NE(std::string::npos, at);
    const int functions = std::stoi(got.substr(at + before.size(), got.find('\n', at) - at - before.size()), nullptr, 16);
    char more[16];
    snprintf(more, sizeof more, "%x", functions + 1);
    EXPECT_TRUE(WaitForText(out, before + more, 5000)) << tvt::ReadFileBytes(out);

    // The client ends; the server saves once it finds it gone, which it looks for when a
    // window is in front.
    ASSERT_TRUE(tvt::WriteFileBytes(made, "", 0));
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(20000, &code));
    EXPECT_EQ(0u, code) << tvt::ReadFileBytes(out);
    client.Kill();
    tvt::Process next;
    ASSERT_TRUE(next.Start(tvt::Quote(tvt::TestDir() + L"\\arbwin.exe") + L" SyncNextWindow tvmacronext" +
                           std::to_wstring(GetCurrentProcessId())));
    const std::string wrote = "OvUi->AutoSave: Wrote Config File ";
    for (int i = 0; i < 100 && CountOf(in.Log(), wrote) < 1; ++i) Sleep(100);
    next.Kill();
    std::vector<std::wstring> saved = ovt::UserProfileFiles();
    ASSERT_EQ(1u, saved.size()) << in.Log();
    std::wstring text = ovt::ReadUtf16(saved[0]);
    // Each key stroke a press and a release with the press's key data; the Ctrl release
    // with the data of its own message.
    auto event = [](const wchar_t* sign, uint32_t key, uint32_t data) {
        return std::wstring(L" ") + sign + std::to_wstring(key) + L":" + std::to_wstring(data);
    };
    auto stroke = [&](uint32_t key) { return event(L"+", key, KeyData(key, false)) + event(L"-", key, KeyData(key, false)); };
    const std::wstring events = event(L"+", VK_CONTROL, KeyData(VK_CONTROL, false)) + stroke('V') + stroke('V') +
                                event(L"-", VK_CONTROL, KeyData(VK_CONTROL, true)) + stroke(VK_TAB);
    EXPECT_NE(std::wstring::npos, text.find(L"{ USER_000, \"Paste twice\", \"" + events + L"\" }"))
        << std::string(text.begin(), text.end());

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
}

}  // namespace
