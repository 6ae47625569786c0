// Application starts under a sandboxed registry: a running application comes to the
// front, else the program registered under App Paths starts (testing/toolkit's tvrecord
// stands in and records its command line); the mail and calendar clients' commands run.
#include <gtest/gtest.h>
#include "basetest.h"
#include "kofrun.h"
#include "processstart.h"

namespace {

using koftest::Apps;
using koftest::TestPlugin;

// Other is put in front, so Word reaching the foreground in a test is a real change and not the
// state it began in.
const char kWindows[] =
    "window Word OpusApp - 50 50 300 200\n"
    "window Other KofOther - 400 50 300 200\n"
    "front Other\n";

// The trailing backslash lets an executable's name be appended directly to form the full key.
const wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// In hex this is 0x04000228: 0x04000000 default error mode, 0x200 new group, 0x20 normal priority
// and 0x8 detached.
const DWORD kFlags = 67109416;  // detached, normal priority, new group, default error mode

struct Started {
    std::wstring application, commandLine;
    DWORD flags;
};
// The starter is installed as a plain function pointer and can carry no state, so its record and
// its switch are globals that SetUp resets before each test.
std::vector<Started> g_started;
bool g_reallyStart = false;

// Notes the request before acting on it. A null argument is stored as "(none)", which keeps it
// apart from an empty text. With g_reallyStart off no process is created, yet the caller is told
// that the start succeeded.
bool RecordStart(const wchar_t* application, wchar_t* commandLine, DWORD flags)
{
    g_started.push_back({application ? application : L"(none)", commandLine ? commandLine : L"(none)", flags});
    return g_reallyStart ? kof::SystemStartProcess(application, commandLine, flags) : true;
}

class KofStarts : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_started.clear();
        g_reallyStart = false;
        // The starter is shared by the process, so the one found here is kept and TearDown puts it
        // back.
        previous = kof::SetProcessStarter(&RecordStart);
        record = tvt::ScratchDir(L"kofstart") + L"\\record.txt";
        // A started process inherits this environment, so the path must be set before any start;
        // tvrecord learns from it where to write.
        SetEnvironmentVariableW(L"TV_RECORD_FILE", record.c_str());
        tvrecord = tvt::TestDir() + L"\\tvrecord.exe";
    }
    void TearDown() override
    {
        kof::SetProcessStarter(previous);
        SetEnvironmentVariableW(L"TV_RECORD_FILE", nullptr);
    }
    void AppPath(const std::wstring& executable, const std::wstring& path)
    {
        // On failure the assertion leaves only this helper; the calling test continues.
        ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, kAppPaths + executable, L"", path));
    }
    // Declared before the plugin, so the sandbox is in place when the plugin is constructed and is
    // still there when it is destroyed.
    tvt::RegistrySandbox sandbox;
    kof::ProcessStarter previous = nullptr;
    std::wstring record, tvrecord;
    TestPlugin plugin;
    const CKof_Event press{0, 0, 0, 0, 0, 0, 5, 1};
};

TEST_F(KofStarts, ARegisteredProgramStartsDetached)
{
    g_reallyStart = true;
    AppPath(L"winword.exe", tvrecord);
    plugin.startWord(press);
    ASSERT_EQ(1u, g_started.size());
    EXPECT_EQ(tvrecord, g_started[0].application);
    // An App Paths program is passed as the application with a null command line; the mail and
    // calendar commands are passed the other way round.
    EXPECT_EQ(L"(none)", g_started[0].commandLine);
    EXPECT_EQ(kFlags, g_started[0].flags);
    // The child runs on its own, so its text is polled for, up to ten seconds.
    EXPECT_NE(std::string::npos, tvt::WaitForFileText(record, "tvrecord", 10000).find("tvrecord"));
}

// The registrations of earlier rows stay in the sandbox. A member that looked up another row's
// executable would therefore start something in its silent first call.
TEST_F(KofStarts, EachMemberLooksForItsWindowAndItsExecutable)
{
    struct Case {
        void (CKof_Plugin::*member)(const CKof_Event&);
        const wchar_t* executable;
    } cases[] = {
        {&CKof_Plugin::startExcel, L"excel.exe"},        {&CKof_Plugin::startCalculator, L"calc.exe"},
        {&CKof_Plugin::startExplorer, L"explorer.exe"},  {&CKof_Plugin::startPowerpoint, L"powerpnt.exe"},
        {&CKof_Plugin::startOutlook, L"outlook.exe"},
    };
    for (const Case& c : cases) {
        g_started.clear();
        (plugin.*c.member)(press);
        EXPECT_TRUE(g_started.empty()) << koftest::Narrow(c.executable);  // not registered: silent
        AppPath(c.executable, std::wstring(L"C:\\Office\\") + c.executable);
        (plugin.*c.member)(CKof_Event(1, 0, 0, 99, 0, 0, -1, 0));  // motion counts as a press
        // Fatal on purpose: the next line reads element 0.
        ASSERT_EQ(1u, g_started.size()) << koftest::Narrow(c.executable);
        EXPECT_EQ(std::wstring(L"C:\\Office\\") + c.executable, g_started[0].application);
    }
}

TEST_F(KofStarts, ARunningApplicationComesToTheFrontInstead)
{
    Apps apps(kWindows);
    ASSERT_TRUE(apps.Ready());
    // The program is registered as well, so a member that missed the running window would show up
    // as a recorded start.
    AppPath(L"winword.exe", tvrecord);
    plugin.startWord(press);
    EXPECT_TRUE(g_started.empty());
    EXPECT_TRUE(koftest::WaitForeground(apps["Word"]));
}

TEST_F(KofStarts, TheMailAndCalendarClientsRunTheirOpenCommands)
{
    g_reallyStart = true;
    std::wstring mail = L"\"" + tvrecord + L"\" -mail", calendar = L"\"" + tvrecord + L"\" -calendar";
    // The two clients take different routes: the mail client's name comes from the user's hive and
    // the calendar's from the machine's, while both commands lie under the machine's.
    ASSERT_TRUE(tvt::RegWriteString(HKEY_CURRENT_USER, L"Software\\Clients\\Mail", L"", L"KofMail"));
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Mail\\KofMail\\shell\\open\\command", L"", mail));
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Calendar", L"", L"KofCal"));
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Calendar\\KofCal\\shell\\open\\command", L"",
                                    calendar));
    plugin.startMail(press);
    plugin.startCalendar(press);
    ASSERT_EQ(2u, g_started.size());
    EXPECT_EQ(L"(none)", g_started[0].application);
    EXPECT_EQ(mail, g_started[0].commandLine);
    EXPECT_EQ(kFlags, g_started[0].flags);
    EXPECT_EQ(calendar, g_started[1].commandLine);
    std::string text = tvt::WaitForFileText(record, "-calendar", 10000);
    EXPECT_NE(std::string::npos, text.find("-mail"));
    EXPECT_NE(std::string::npos, text.find("-calendar"));

    // A client without a registered command starts nothing.
    g_reallyStart = false;
    g_started.clear();
    // Replaces the client's name with one that has no key of its own, so the lookup of its command
    // fails.
    tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Calendar", L"", L"Missing");
    plugin.startCalendar(press);
    EXPECT_TRUE(g_started.empty());
}

TEST_F(KofStarts, RegistryTextsAreCutToTheirBuffersAndTerminated)
{
    // 64 bytes hold 32 wide characters. The size passed along is in bytes, going in as the
    // capacity and coming back as the length used.
    BYTE buffer[64];
    DWORD size = sizeof buffer;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, plugin.getAppPath(L"absent.exe", buffer, &size));
    EXPECT_EQ(0u, size);

    // Stored without a terminator.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kAppPaths) + L"bare.exe").c_str(), 0,
                                             nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    const wchar_t bare[] = {L'C', L':', L'\\', L'b'};
    // Stores exactly 8 bytes, four characters and no terminator, which the registry accepts for a
    // text value.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(bare), sizeof bare);
    RegCloseKey(key);
    // Filled with non-zero bytes, so the comparison below fails if no terminator is written after
    // the fourth character.
    memset(buffer, 0x41, sizeof buffer);
    // The failed call above left the size at 0, so the capacity has to be set again.
    size = sizeof buffer;
    EXPECT_EQ(ERROR_SUCCESS, plugin.getAppPath(L"bare.exe", buffer, &size));
    EXPECT_STREQ(L"C:\\b", reinterpret_cast<wchar_t*>(buffer));
    // Four characters and the added terminator: 10 bytes.
    EXPECT_EQ(5 * sizeof(wchar_t), size);

    // Longer than the buffer: not used, and the buffer holds an empty text.
    AppPath(L"long.exe", std::wstring(40, L'x'));
    size = sizeof buffer;
    EXPECT_EQ(ERROR_MORE_DATA, plugin.getAppPath(L"long.exe", buffer, &size));
    EXPECT_EQ(0u, size);
    EXPECT_STREQ(L"", reinterpret_cast<wchar_t*>(buffer));
    AppPath(L"winword.exe", std::wstring(300, L'x'));  // beyond the members' buffer too
    plugin.startWord(press);
    EXPECT_TRUE(g_started.empty());
}

}  // namespace
