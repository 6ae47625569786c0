// The real ovui.dll, loaded by a host program in its own process the way the server
// loads it, with the test locale library and the factory files of the build.
#include <gtest/gtest.h>
#include "app_fixture.h"

namespace {

std::string Record(const std::wstring& path) { return tvt::ReadFileBytes(path); }

ovt::Install MakeInstall(const wchar_t* name, bool profiles) {
    ovt::Install install(name, L"ovhost");
    CopyFileW((tvt::TestDir() + L"\\ovui\\ovui_host.exe").c_str(), install.ServerPath().c_str(), FALSE);
    CopyFileW((tvt::TestDir() + L"\\hvtini.dll").c_str(), (install.root + L"\\hvtini.dll").c_str(), FALSE);
    CreateDirectoryW((install.root + L"\\OvUi").c_str(), nullptr);
    CopyFileW((tvt::BinDir() + L"\\OvUi\\ovui.dll").c_str(), (install.root + L"\\OvUi\\ovui.dll").c_str(), FALSE);
    install.AddLocale(L"en_us", profiles);
    return install;
}

}  // namespace

TEST(UiLayerHost, StartsRunsAndStopsInItsOwnProcess) {
    ovt::Install install = MakeInstall(L"ovui_host", true);
    std::wstring record = install.root + L"\\record.txt";
    DWORD code = tvt::Run(tvt::Quote(install.ServerPath()) + L" " + tvt::Quote(record) + L" 29 -eps 45 -nobeep", 60000);
    std::string text = Record(record);
    ASSERT_EQ(0u, code) << text;
    EXPECT_NE(std::string::npos, text.find("name=Tarnvik  UI v3.0\n"));
    EXPECT_NE(std::string::npos, text.find("log=OvUi->InitDLL: UI DLL Initializing\n"));
    EXPECT_NE(std::string::npos, text.find("init=0\n"));
    EXPECT_NE(std::string::npos, text.find("eps=45\n"));
    EXPECT_NE(std::string::npos, text.find("setmode1=10\n"));
    EXPECT_NE(std::string::npos, text.find("show=0\nforeground=1\npanelkey=6\n"));
    EXPECT_NE(std::string::npos, text.find("hide=0\nforeground=0\notherkey=0\n"));
    EXPECT_NE(std::string::npos, text.find("check=0\n"));
    EXPECT_NE(std::string::npos, text.find("profiles\\default\\ridavud.scg\n"));
    EXPECT_NE(std::string::npos, text.find("log=OvUi->TermDLL: TermDLL Complete\nterm=done\n"));
}

TEST(UiLayerHost, NoFactoryFilesMeansNoLayer) {
    ovt::Install install = MakeInstall(L"ovui_host_bare", false);
    std::wstring record = install.root + L"\\record.txt";
    DWORD code = tvt::Run(tvt::Quote(install.ServerPath()) + L" " + tvt::Quote(record) + L" 13", 60000);
    std::string text = Record(record);
    EXPECT_EQ((DWORD)-13, code) << text;
    EXPECT_NE(std::string::npos, text.find("log=OvUi->InitDLL: Unable to build application name list.\ninit=1\n"));
}
