// The real server and the real UI layer start with the built library of each language
// (the only locale folder installed) and stop again; fake device and transport layers.
#include <gtest/gtest.h>
#include <algorithm>
#include "install.h"

namespace {

const wchar_t kSettings[] = L"software\\Marovin\\Tarnvik";

// The real UI layer in place of the fake one, and the language's locale folder with its
// factory files as the only locale folder.
void InstallLanguage(Install& in, const std::wstring& language) {
    in.Remove(L"OvUi\\fakeui.dll");
    in.AddDeliverable(L"OvUi\\ovui.dll");
    in.AddStandIns();
    for (const wchar_t* other : {L"en_us", L"de_de"})
        if (language != other) in.RemoveLocale(other);
    in.AddFactoryProfiles(language);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return (char)tolower((unsigned char)c); });
    return s;
}

class ServerWithLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        tvt::WipeSuiteKeys();
        ASSERT_EQ(nullptr, FindWindowW(L"Hovanta Driver Class", nullptr)) << "a server is already running";
    }
    void TearDown() override { tvt::WipeSuiteKeys(); }
};

TEST_F(ServerWithLibrary, ServerAndUiLayerStartInEachLanguage) {
    struct Case { const wchar_t* language; const wchar_t* localeId; } cases[] = {
        {L"en_us", L"1033"},
        {L"de_de", L"1031"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language, c.language + 5));
        tvt::WipeSuiteKeys();
        ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, kSettings, L"CurrentLocale", c.localeId));
        Install in(std::wstring(L"hvtsrv_") + c.language);
        InstallLanguage(in, c.language);
        const std::wstring root = in.Dir();
        const std::wstring exe = tvt::Quote(root + L"\\KvoSrv.exe"), log = root + L"\\server.log";
        tvt::Process server;
        ASSERT_TRUE(server.Start(exe + L" -quiet -log -logFile " + tvt::Quote(log), root));
        std::string text = tvt::WaitForFileText(log, "UI (Tarnvik  UI v3.0) initialized", 30000);
        EXPECT_NE(std::string::npos, text.find("UI (Tarnvik  UI v3.0) initialized")) << text;
        std::string expected = Lower("\\" + std::string(c.language, c.language + 5) + "\\KvoSrv.dll");
        EXPECT_NE(std::string::npos, Lower(text).find("found resource dll in ")) << text;
        EXPECT_NE(std::string::npos, Lower(text).find(expected)) << text;
        EXPECT_EQ(std::string::npos, text.find("Unable to load resource DLL")) << text;
        EXPECT_EQ(std::string::npos, text.find("Unable to create")) << text;
        EXPECT_EQ(0u, tvt::Run(exe + L" -quiet -shutdown", 30000));
        DWORD code = 1;
        if (!server.Wait(30000, &code)) server.Kill();
        EXPECT_EQ(0u, code);
    }
}

}  // namespace
