// A crash inside a layer offers a crash dump and saves it. The dump writer is a stand-in
// of the debugging library beside the server (the server looks there first).
#include "install.h"

namespace {

struct CrashRun {
    DWORD code = 0;
    std::vector<tvt::DialogInfo> asked, told;
};

// Under Wine the stand-in beside the server is taken only when the server prefers native
// libraries of that name; the preference is the server program's alone.
const wchar_t kOverrides[] = L"Software\\Wine\\AppDefaults\\KvoSrv.exe\\DllOverrides";

class NativeDbgHelp {
public:
    NativeDbgHelp() { tvt::RegWriteString(HKEY_CURRENT_USER, kOverrides, L"dbghelp", L"native,builtin"); }
    ~NativeDbgHelp() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\KvoSrv.exe"); }
};

CrashRun RunCrash(Install& in, const std::wstring& temp, const wchar_t* answer) {
    CrashRun run;
    NativeDbgHelp native;
    in.Set(L"fakeui", L"crash", L"filter");
    std::string events = "2 1 2 3 4 5 6 16 0\n";
    EXPECT_TRUE(tvt::WriteFileBytes(in.Dir() + L"\\events.txt", events.data(), events.size()));
    in.Set(L"HidPort", L"events", in.Dir() + L"\\events.txt");

    wchar_t oldTemp[MAX_PATH] = {}, oldTmp[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", oldTemp, MAX_PATH);
    GetEnvironmentVariableW(L"TMP", oldTmp, MAX_PATH);
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    SetEnvironmentVariableW(L"TMP", temp.c_str());
    tvt::Process server;
    bool started = server.Start(tvt::Quote(in.Exe()) + L" -log -quiet", in.Dir());
    SetEnvironmentVariableW(L"TEMP", oldTemp);
    SetEnvironmentVariableW(L"TMP", oldTmp);

    EXPECT_TRUE(started);
    if (!started) return run;
    tvt::DialogWatcher ask(server.Pid(), answer);
    tvt::DialogWatcher ok(server.Pid(), L"OK");
    EXPECT_TRUE(server.Wait(30000, &run.code));
    run.asked = ask.Seen();
    run.told = ok.Seen();
    return run;
}

TEST_F(ServerTest, CrashInALayerOffersAndSavesADump) {
    Install in(L"crash_dump");
    in.AddFake(L"dbghelp\\DBGHELP.dll", L"DBGHELP.DLL");
    std::wstring temp = tvt::ScratchDir(L"crash_temp");
    CrashRun run = RunCrash(in, temp, L"Yes");
    // The exception counts as handled once the dump is saved: the process ends with it.
    EXPECT_EQ((DWORD)EXCEPTION_ACCESS_VIOLATION, run.code);
    ASSERT_EQ(1u, run.asked.size());
    EXPECT_EQ(L"Tarnvik", run.asked[0].title);
    EXPECT_EQ(L"An unhandled exception occurred in your Tarnvik driver session, would you like to save a "
              L"diagnostic file?",
              run.asked[0].text);
    std::wstring dump = temp + L"\\Tarnvik.dmp";
    ASSERT_EQ(1u, run.told.size());
    EXPECT_EQ(L"Saved dump file to '" + dump + L"'", run.told[0].text);
    std::string bytes = tvt::ReadFileBytes(dump);
    ASSERT_EQ(12u, bytes.size());
    EXPECT_EQ("MDMP", bytes.substr(0, 4));
    EXPECT_EQ((DWORD)EXCEPTION_ACCESS_VIOLATION, *(const DWORD*)(bytes.data() + 4));
    EXPECT_NE(std::string::npos, in.Calls().find("DBGHELP: MiniDumpWriteDump pid=self type=1 code=0xc0000005 client=1"))
        << in.Calls();
    EXPECT_NE(std::string::npos, in.Log().find("Tarnvik exceptionHandler invoked\r\n"));
}

TEST_F(ServerTest, CrashDumpDeclinedOrFailedLeavesTheExceptionToTheSystem) {
    {
        SCOPED_TRACE("declined");
        Install in(L"crash_no");
        in.AddFake(L"dbghelp\\DBGHELP.dll", L"DBGHELP.DLL");
        std::wstring temp = tvt::ScratchDir(L"crash_temp_no");
        CrashRun run = RunCrash(in, temp, L"No");
        // After the answer the system's own crash handling follows (under Wine: its debugger).
        ASSERT_GE(run.asked.size(), 1u);
        EXPECT_NE(std::wstring::npos, run.asked[0].text.find(L"would you like to save a diagnostic file?"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((temp + L"\\Tarnvik.dmp").c_str()));
        EXPECT_EQ(std::string::npos, in.Calls().find("MiniDumpWriteDump"));
        EXPECT_NE(0u, run.code);
    }
    {
        SCOPED_TRACE("writer fails");
        Install in(L"crash_fail");
        in.AddFake(L"dbghelp\\DBGHELP.dll", L"DBGHELP.DLL");
        in.Set(L"DBGHELP", L"result", L"0");
        std::wstring temp = tvt::ScratchDir(L"crash_temp_fail");
        CrashRun run = RunCrash(in, temp, L"Yes");
        ASSERT_GE(run.told.size(), 1u);
        EXPECT_EQ(L"Failed to save dump file to '" + temp + L"\\Tarnvik.dmp' (error 50)", run.told[0].text);
        EXPECT_NE(0u, run.code);
    }
}

}  // namespace
