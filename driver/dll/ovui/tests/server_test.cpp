// The real server KvoSrv with the real ovui.dll and the locale library of the build,
// a fake device layer and a fake transport.
#include <gtest/gtest.h>
#include "install.h"

namespace {

// The real layer in place of the fake UI layer, with or without the factory files.
void AddLayer(Install& in, bool profiles) {
    in.Remove(L"OvUi\\fakeui.dll");
    in.AddDeliverable(L"OvUi\\ovui.dll");
    in.AddStandIns();
    if (profiles) in.AddFactoryProfiles(L"en_us");
}

std::string WaitForLog(const std::wstring& log, const char* text, DWORD timeoutMs) {
    std::string content;
    for (DWORD waited = 0; waited < timeoutMs; waited += 200) {
        content = tvt::ReadFileBytes(log);
        if (content.find(text) != std::string::npos) break;
        Sleep(200);
    }
    return content;
}

}  // namespace

TEST(UiLayerServer, ServerStartsWithTheLayerAndShutsDown) {
    Install install(L"ovui_server");
    AddLayer(install, true);
    std::wstring exe = tvt::Quote(install.Exe());
    std::wstring log = install.Dir() + L"\\server.log";
    tvt::Process server;
    ASSERT_TRUE(server.Start(exe + L" -quiet -log -logFile " + tvt::Quote(log)));
    std::string text = WaitForLog(log, "UI (Tarnvik  UI v3.0) initialized", 30000);
    EXPECT_NE(std::string::npos, text.find("OvUi->InitDLL: UI DLL Initializing"));
    EXPECT_NE(std::string::npos, text.find("UI (Tarnvik  UI v3.0) initialized")) << text;
    EXPECT_EQ(0u, tvt::Run(exe + L" -quiet -shutdown", 30000));
    DWORD code = 1;
    ASSERT_TRUE(server.Wait(30000, &code));
    EXPECT_EQ(0u, code);
    text = tvt::ReadFileBytes(log);
    EXPECT_NE(std::string::npos, text.find("OvUi->TermDLL: TermDLL Complete")) << text;
}

TEST(UiLayerServer, NoFactoryFilesEndsTheServerWithMinus13) {
    Install install(L"ovui_server_bare");
    AddLayer(install, false);
    std::wstring log = install.Dir() + L"\\server.log";
    DWORD code = tvt::Run(tvt::Quote(install.Exe()) + L" -quiet -log -logFile " + tvt::Quote(log), 60000);
    EXPECT_EQ((DWORD)-13, code);
    std::string text = tvt::ReadFileBytes(log);
    EXPECT_NE(std::string::npos, text.find("OvUi->BuildAppNameLists: No profiles directory")) << text;
}
