// The real ovui.dll, loaded by a host program in its own process the way the server
// loads it, with the test locale library and the factory files of the build.
#include <gtest/gtest.h>
#include <vector>
#include "app_fixture.h"

namespace {

std::string Record(const std::wstring& path) { return tvt::ReadFileBytes(path); }

// Puts the host program at the path where the install expects the server, with ovui.dll in the
// OvUi folder below the root. Without profiles the layer finds no factory files, which the second
// test relies on.
ovt::Install MakeInstall(const wchar_t* name, bool profiles) {
    ovt::Install install(name, L"ovhost");
    CopyFileW((tvt::TestDir() + L"\\ovui\\ovui_host.exe").c_str(), install.ServerPath().c_str(), FALSE);
    CopyFileW((tvt::TestDir() + L"\\hvtini.dll").c_str(), (install.root + L"\\hvtini.dll").c_str(), FALSE);
    CreateDirectoryW((install.root + L"\\OvUi").c_str(), nullptr);
    CopyFileW((tvt::BinDir() + L"\\OvUi\\ovui.dll").c_str(), (install.root + L"\\OvUi\\ovui.dll").c_str(), FALSE);
    install.AddLocale(L"en_us", profiles);
    return install;
}

// Copies the raw bytes into 16-bit units, so a byte order mark stays as the first character and is
// written back with the text. An odd last byte is dropped.
std::wstring ReadUtf16(const std::wstring& path) {
    std::string bytes = tvt::ReadFileBytes(path);
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) memcpy(&text[0], bytes.data(), text.size() * 2);
    return text;
}

// Changes the first match only. False means the text was not found and is untouched, which lets
// the callers assert that the factory file still has the expected wording.
bool Replace(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    size_t at = text.find(from);
    if (at == std::wstring::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// The six axes after "motion[exe]=0:" in a host record.
std::vector<int> Motion(const std::string& record, const std::string& exe) {
    // The key includes the 0, so a record with another value there yields an empty list, as a
    // missing one does; callers check for six entries first.
    std::string key = "motion[" + exe + "]=0:";
    size_t at = record.find(key);
    std::vector<int> axes;
    if (at == std::string::npos) return axes;
    // If no newline follows, the length becomes huge and substr stops at the end of the record.
    std::string rest = record.substr(at + key.size(), record.find('\n', at) - at - key.size());
    // For "12,0,-5" p goes 0, 3, 5 and then 8, past the size of 7, which ends the loop after the
    // last number.
    for (size_t p = 0; p <= rest.size();) {
        size_t comma = rest.find(',', p);
        if (comma == std::string::npos) comma = rest.size();
        axes.push_back(std::stoi(rest.substr(p, comma - p)));
        p = comma + 1;
    }
    return axes;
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
    // One search string spans three lines, so they must follow each other directly in the record.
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
    // Exit codes are unsigned, so -13 is compared as 4294967283.
    EXPECT_EQ((DWORD)-13, code) << text;
    // The log line must come right before init=1, which ties the failed start to the missing
    // application list.
    EXPECT_NE(std::string::npos, text.find("log=OvUi->InitDLL: Unable to build application name list.\ninit=1\n"));
}

TEST(UiLayerHost, MotionIsShapedByTheConfigurationOfTheApplicationInFront) {
    ovt::Install install = MakeInstall(L"ovui_host_motion", true);
    // Two applications with the same configuration but for the tuning scalars.
    std::wstring folder = install.root + L"\\en_us\\profiles\\default\\";
    std::wstring base = ReadUtf16(folder + L"ridavud.scg");
    const wchar_t* const scalars = L"TUNING_SCALARS = { 500.00, 500.00, 500.00, 500.00, 500.00, 500.00 }";
    std::wstring a = base, b = base;
    // Both the name and the executable change, so each copy belongs to its own application.
    ASSERT_TRUE(Replace(a, L"\"Tarnvik demo viewer\"", L"\"Filter A\"") && Replace(a, L"\"ridavud.exe\"", L"\"filtera.exe\""));
    ASSERT_TRUE(Replace(b, L"\"Tarnvik demo viewer\"", L"\"Filter B\"") && Replace(b, L"\"ridavud.exe\"", L"\"filterb.exe\""));
    // Measured against the 500 in the first file, the factors are -1, 0 and 0.5; the last three
    // axes keep their value.
    ASSERT_TRUE(Replace(b, scalars, L"TUNING_SCALARS = { -500.00, 0.00, 250.00, 500.00, 500.00, 500.00 }"));
    ASSERT_TRUE(tvt::WriteFileBytes(folder + L"filtera.scg", a.data(), a.size() * 2));
    ASSERT_TRUE(tvt::WriteFileBytes(folder + L"filterb.scg", b.data(), b.size() * 2));

    std::wstring record = install.root + L"\\record.txt";
    // The child process inherits the variable, so it is set before Run and removed afterwards to
    // keep it from later hosts. Naming filtera.exe again at the end tests the switch back.
    SetEnvironmentVariableW(L"OVUI_HOST_MOTION", L"filtera.exe,filterb.exe,filtera.exe");
    DWORD code = tvt::Run(tvt::Quote(install.ServerPath()) + L" " + tvt::Quote(record) + L" 29", 60000);
    SetEnvironmentVariableW(L"OVUI_HOST_MOTION", nullptr);
    std::string text = Record(record);
    ASSERT_EQ(0u, code) << text;
    // The event (300, 200, -100, 0, 150, 0) went through dead band, curve and pipeline.
    std::vector<int> first = Motion(text, "filtera.exe");
    std::vector<int> second = Motion(text, "filterb.exe");
    ASSERT_EQ(6u, first.size()) << text;
    ASSERT_EQ(6u, second.size()) << text;
    EXPECT_GT(first[0], 0);
    EXPECT_GT(first[1], 0);
    EXPECT_LT(first[2], 0);
    EXPECT_EQ(0, first[3]);
    EXPECT_GT(first[4], 0);
    // An unchanged 300 would mean the event had passed through without being shaped.
    EXPECT_NE(300, first[0]);
    // The second configuration reverses Tx, silences Ty and halves Tz.
    EXPECT_EQ(-first[0], second[0]) << text;
    EXPECT_EQ(0, second[1]) << text;
    // The tolerance of 1 allows for rounding to whole numbers: half of -51 is -25.5, and both -25
    // and -26 pass.
    EXPECT_NEAR(first[2] / 2.0, second[2], 1.0) << text;
    EXPECT_EQ(first[4], second[4]) << text;
    // Back to the first application: its configuration again.
    size_t again = text.find("motion[filtera.exe]", text.find("motion[filterb.exe]"));
    // The search began at the filterb record, so this is the second filtera one. Motion reads the
    // first match it meets, hence the text is cut here before the comparison.
    ASSERT_NE(std::string::npos, again) << text;
    EXPECT_EQ(first, Motion(text.substr(again), "filtera.exe")) << text;
}
