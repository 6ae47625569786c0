// The real server KvoSrv with the real ovui.dll and the locale library of the build,
// a fake device layer and a fake transport.
#include <gtest/gtest.h>
#include "app_fixture.h"

namespace {

ovt::Install MakeServer(const wchar_t* name, bool profiles) {
    ovt::Install install(name, L"KvoSrv");
    const std::wstring bin = tvt::BinDir(), tests = tvt::TestDir(), root = install.root;
    for (const wchar_t* file : {L"KvoSrv.exe", L"hvtini.dll", L"ovfenNT.dll", L"ZiFocusHook.dll"})
        CopyFileW((bin + L"\\" + file).c_str(), (root + L"\\" + file).c_str(), FALSE);
    for (const wchar_t* folder : {L"OvDev", L"OvTrans", L"OvUi", L"en_us"}) CreateDirectoryW((root + L"\\" + folder).c_str(), nullptr);
    CopyFileW((tests + L"\\fakes\\OvDev\\HidPort.dll").c_str(), (root + L"\\OvDev\\HidPort.dll").c_str(), FALSE);
    CopyFileW((tests + L"\\fakes\\OvTrans\\faketrans.dll").c_str(), (root + L"\\OvTrans\\faketrans.dll").c_str(), FALSE);
    CopyFileW((bin + L"\\OvUi\\ovui.dll").c_str(), (root + L"\\OvUi\\ovui.dll").c_str(), FALSE);
    CopyFileW((bin + L"\\en_us\\KvoSrv.dll").c_str(), (root + L"\\en_us\\KvoSrv.dll").c_str(), FALSE);
    if (profiles) {
        CreateDirectoryW((root + L"\\en_us\\profiles").c_str(), nullptr);
        ovt::CopyFolderFiles(bin + L"\\en_us\\profiles\\default", root + L"\\en_us\\profiles\\default", L"*.scg");
    }
    return install;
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
    ovt::Install install = MakeServer(L"ovui_server", true);
    std::wstring exe = tvt::Quote(install.ServerPath());
    std::wstring log = install.root + L"\\server.log";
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
    ovt::Install install = MakeServer(L"ovui_server_bare", false);
    std::wstring log = install.root + L"\\server.log";
    DWORD code = tvt::Run(tvt::Quote(install.ServerPath()) + L" -quiet -log -logFile " + tvt::Quote(log), 60000);
    EXPECT_EQ((DWORD)-13, code);
    std::string text = tvt::ReadFileBytes(log);
    EXPECT_NE(std::string::npos, text.find("OvUi->BuildAppNameLists: No profiles directory")) << text;
}
