// The toolkit itself: full exit codes through the launcher, dialogs closed by button,
// and the registry sandbox keeping the prefix's hives untouched.
#include <gtest/gtest.h>
#include "tvtest.h"
#include <cwchar>
#include <shellapi.h>

namespace {

// The tests start this same program again as their child; main looks for the --child- switches.
std::wstring Self() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

TEST(Launcher, ReportsTheFull32BitExitCode) {
    std::wstring out = tvt::ScratchDir(L"launch") + L"\\out.txt";
    // cmd.exe is there for the redirection into out.txt. Its own exit code is that of tvlaunch, 0
    // once the child has ended, while the child's code is in the printed line: -15 is 0xFFFFFFF1
    // as 32 bits.
    std::wstring cmd = L"cmd.exe /c " + tvt::Quote(tvt::TestDir() + L"\\tvlaunch.exe") + L" " +
                       tvt::Quote(Self()) + L" --child-exit -15 > " + tvt::Quote(out);
    ASSERT_EQ(0u, tvt::Run(cmd));
    EXPECT_NE(std::string::npos, tvt::ReadFileBytes(out).find("exit 0xFFFFFFF1 (-15)"));
}

TEST(Process, WaitGivesTheExitCode) {
    EXPECT_EQ(static_cast<DWORD>(-16), tvt::Run(tvt::Quote(Self()) + L" --child-exit -16"));
    // A program that is not found gives Run's own code for a failed start, without further tries.
    EXPECT_EQ(0xFFFFFFFFu, tvt::Run(L"Z:\\no\\such\\program.exe"));
}

TEST(Dialogs, WatcherPressesTheNamedButton) {
    tvt::Process child;
    ASSERT_TRUE(child.Start(tvt::Quote(Self()) + L" --child-box"));
    DWORD code = 0;
    {
        tvt::DialogWatcher watcher(child.Pid(), L"No");
        ASSERT_TRUE(child.Wait(20000, &code));
        auto seen = watcher.Seen();
        // Stops the test here when nothing was seen, since seen[0] below needs an entry.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(L"Toolkit", seen[0].title);
        EXPECT_NE(std::wstring::npos, seen[0].text.find(L"Close me"));
    }
    // The child returns what MessageBoxW gave it, so the exit code shows which button was pressed.
    EXPECT_EQ(static_cast<DWORD>(IDNO), code);
}

TEST(RegistrySandbox, KeepsThePrefixHivesUntouched) {
    {
        tvt::RegistrySandbox sandbox;
        ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Tarnvik", L"Probe", L"1"));
        EXPECT_TRUE(tvt::RegKeyExists(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Tarnvik"));
        ASSERT_TRUE(tvt::RegWriteString(HKEY_CLASSES_ROOT, L"Tarnvik.SandboxProbe", L"", L"1"));
        EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, L"CLSID")) << "the sandbox's classes root starts empty";
    }
    // The sandbox has ended with the block above, so these checks look at the real hives: neither
    // probe may have reached them, and CLSID is visible again.
    EXPECT_FALSE(tvt::RegReadString(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Tarnvik", L"Probe", nullptr));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, L"Tarnvik.SandboxProbe"));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
}

// A call whose answer was lost is sent again under the same tag; the server answers it
// from memory and runs the command once. Untagged requests still run each time.
TEST(CommandPipe, ACallSentAgainRunsOnce) {
    std::wstring name = L"\\\\.\\pipe\\tvtest-once-" + std::to_wstring(GetCurrentProcessId());
    // Static because the pipe's thread, and with it the handler, lives on after the test has
    // returned.
    static volatile LONG runs = 0;
    ASSERT_TRUE(tvt::ServeCommandPipe(name, [](const std::string& command) {
        return command + " " + std::to_string(InterlockedIncrement(&runs));
    }));
    std::string answer;
    ASSERT_TRUE(tvt::CallCommandPipe(name, "count", &answer, 5000));
    EXPECT_EQ("count 1", answer);
    // Sends the bytes as they are, so that the test can choose the tag itself; CallCommandPipe
    // would add a fresh one. It tries again because the pipe is missing for a moment between two
    // clients.
    auto raw = [&](const std::string& request) {
        char buffer[256] = {};
        DWORD got = 0;
        for (int tries = 0; tries < 500; ++tries, Sleep(10))
            if (CallNamedPipeW(name.c_str(), (void*)request.data(), (DWORD)request.size(), buffer, sizeof buffer, &got, 1000))
                return std::string(buffer, got);
        return std::string("unreached");
    };
    // The first of the two tagged calls runs the handler and the second gets the remembered
    // answer, so both say 2. The untagged ones run each time, and the unclosed tag is refused
    // before the handler, which leaves runs at 4.
    EXPECT_EQ("count 2", raw("\x1e" "7.1.1\x1e" "count"));
    EXPECT_EQ("count 2", raw("\x1e" "7.1.1\x1e" "count"));
    EXPECT_EQ("count 3", raw("count"));
    EXPECT_EQ("count 4", raw("count"));
    EXPECT_EQ("error request tag not closed", raw("\x1e" "7.1.2 count"));
    EXPECT_EQ(4, runs);
}

}  // namespace

int main(int argc, char** argv) {
    int wargc = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
    // The child switches come before the test framework starts, so a child does its one task and
    // never runs the tests.
    if (wargc >= 3 && wcscmp(wargv[1], L"--child-exit") == 0) return _wtoi(wargv[2]);
    if (wargc >= 2 && wcscmp(wargv[1], L"--child-box") == 0)
        return MessageBoxW(nullptr, L"Close me", L"Toolkit", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
