/*
 * Builds a scratch folder with a runnable copy of the server, starts and stops the server from it,
 * and reads back what it and the fake layers wrote. The constructor fills the folder and puts the
 * paths of fake.ini and calls.txt into this process's environment, which a child inherits at its
 * start, so the Install must exist before its server runs. A running server is controlled through
 * a second start of the same executable. Its state is judged by its window, its exit code and its
 * log.
 */
#include "install.h"

Install::Install(const std::wstring& name) {
    dir_ = tvt::ScratchDir(name);
    for (const wchar_t* sub : {L"en_us", L"de_de", L"OvDev", L"OvTrans", L"OvUi"})
        CreateDirectoryW((dir_ + L"\\" + sub).c_str(), nullptr);
    std::wstring bin = tvt::BinDir();
    AddFile(bin + L"\\KvoSrv.exe", L"KvoSrv.exe");
    AddFile(bin + L"\\hvtini.dll", L"hvtini.dll");
    AddFile(bin + L"\\en_us\\KvoSrv.dll", L"en_us\\KvoSrv.dll");
    AddFile(bin + L"\\de_de\\KvoSrv.dll", L"de_de\\KvoSrv.dll");
    AddFake(L"OvDev\\HidPort.dll", L"OvDev\\HidPort.dll");
    AddFake(L"OvTrans\\faketrans.dll", L"OvTrans\\faketrans.dll");
    AddFake(L"OvUi\\fakeui.dll", L"OvUi\\fakeui.dll");
    SetEnvironmentVariableW(L"TV_FAKE_CONFIG", (dir_ + L"\\fake.ini").c_str());
    SetEnvironmentVariableW(L"TV_FAKE_LOG", (dir_ + L"\\calls.txt").c_str());
}

// Only the environment is undone here; the folder and its files stay on disk.
Install::~Install() {
    SetEnvironmentVariableW(L"TV_FAKE_CONFIG", nullptr);
    SetEnvironmentVariableW(L"TV_FAKE_LOG", nullptr);
}

// The full path matters: given a bare file name, Windows would write to its own folder instead.
void Install::Set(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), (dir_ + L"\\fake.ini").c_str());
}

void Install::Remove(const std::wstring& relative) { DeleteFileW((dir_ + L"\\" + relative).c_str()); }

void Install::AddFake(const std::wstring& fakeRelative, const std::wstring& relative) {
    AddFile(tvt::TestDir() + L"\\fakes\\" + fakeRelative, relative);
}

void Install::AddFile(const std::wstring& source, const std::wstring& relative) {
    std::wstring target = dir_ + L"\\" + relative;
    size_t slash = target.find_last_of(L'\\');
    // Creates one level only; a deeper path needs its parents made first, as AddFactoryProfiles
    // does.
    CreateDirectoryW(target.substr(0, slash).c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << "copy " << std::string(source.begin(), source.end());
}

void Install::AddDeliverable(const std::wstring& relative) { AddFile(tvt::BinDir() + L"\\" + relative, relative); }

void Install::AddStandIn(const std::wstring& file) { AddFile(tvt::StandInDir() + L"\\" + file, file); }

void Install::AddStandIns() {
    AddStandIn(L"ZiFocusHook.dll");
    AddStandIn(L"ovfenNT.dll");
}

void Install::AddFactoryProfiles(const std::wstring& language) {
    const std::wstring profiles = L"\\" + language + L"\\profiles";
    CreateDirectoryW((dir_ + profiles).c_str(), nullptr);
    CreateDirectoryW((dir_ + profiles + L"\\default").c_str(), nullptr);
    EXPECT_GT(tvt::CopyMatchingFiles(tvt::BinDir() + profiles + L"\\default", dir_ + profiles + L"\\default", L"*.scg"), 0);
}

// RemoveDirectoryW takes only an empty folder, so the library has to go first.
void Install::RemoveLocale(const std::wstring& language) {
    Remove(language + L"\\KvoSrv.dll");
    RemoveDirectoryW((dir_ + L"\\" + language).c_str());
}

std::string Install::Log() const { return tvt::ReadFileBytes(dir_ + L"\\Tarnvik.log"); }
std::string Install::Calls() const { return tvt::ReadFileBytes(dir_ + L"\\calls.txt"); }
bool Install::HasLog() const { return GetFileAttributesW((dir_ + L"\\Tarnvik.log").c_str()) != INVALID_FILE_ATTRIBUTES; }

// A server that cannot be started gives 0xFFFFFFFF, apart from the time-out's value; on a time-out
// the process is killed before returning.
DWORD Install::Run(const std::wstring& args, DWORD timeoutMs) {
    tvt::Process p;
    if (!p.Start(tvt::Quote(Exe()) + L" " + args, dir_)) return 0xFFFFFFFFu;
    DWORD code = 0;
    if (!p.Wait(timeoutMs + tvt::StartAllowance(), &code)) {
        p.Kill();
        return 0xFFFFFFFEu;
    }
    return code;
}

bool Install::Start(tvt::Process& process, const std::wstring& args) {
    if (!process.Start(tvt::Quote(Exe()) + L" " + args, dir_)) return false;
    // Its start may take longer by the run's allowance.
    const DWORD start = GetTickCount();
    // Gives up only when both limits have passed: 200 turns of 50 ms are about 10 s, and an
    // allowance of 30000 ms would stretch that to 30 s.
    for (int i = 0; i < 200 || GetTickCount() - start < tvt::StartAllowance(); ++i) {
        // The window alone is not enough yet: the log must also hold this text, looked for once
        // per turn (time-out 0).
        if (DriverWindow() && WaitForText(dir_ + L"\\Tarnvik.log", "numWaitHdls", 0)) return true;
        if (!process.Running()) return false;
        Sleep(50);
    }
    // At the limit the window alone decides, even if the log text never came.
    return DriverWindow() != nullptr;
}

namespace {

const DWORD kShutdownWaitMs = 10000;   // for the server's end once the second start returned

// What a server that did not end as asked shows: its boxes (a prompt of a layer, the
// crash box), and whether it logged a fault or went through its shutdown sequence.
std::string ShutdownFindings(DWORD pid, const std::string& log) {
    std::string out;
    auto narrow = [](const std::wstring& w) { return std::string(w.begin(), w.end()); };
    for (const tvt::DialogInfo& d : tvt::FindDialogs(pid))
        out += "the server shows a box \"" + narrow(d.title) + "\": " + narrow(d.text) + "\n";
    if (log.find("exceptionHandler invoked") != std::string::npos) out += "the server faulted (see its log)\n";
    auto has = [&](const char* line) { return log.find(line) != std::string::npos; };
    // The log lines are tested in the order of the shutdown, so the first one absent names the
    // stage reached. A log with the first line but not the second gives "did not get back to its
    // main loop"; with all three, no stage is named.
    if (!has("Shutdown message received"))
        out += "the server never took the request: its thread was held (see the last lines of its log)\n";
    else if (!has("OvCtl: Shutting down on"))
        out += "the server took the request but its thread did not get back to its main loop\n";
    else if (!has("OvCtl: Shutdown successful."))
        out += "the server's shutdown sequence had not ended: a loaded machine, or a wait in the sequence (see the "
               "last lines of its log)\n";
    return out + "the server's log:\n" + log;
}

}  // namespace

// Passes only if the second start returns 0 and the server then ends with 0 within the wait. A
// server still running is left so; ServerTest::TearDown ends it.
void Install::ShutDownCleanly(tvt::Process& server) {
    ASSERT_TRUE(server.Running()) << Log();
    const DWORD asked = Run(L"-shutdown -quiet");
    DWORD code = 99;
    const bool ended = server.Wait(kShutdownWaitMs, &code);
    if (asked == 0 && ended && code == 0) return;
    // The cast shows Run's special results as small negatives: 0xFFFFFFFE prints as -2.
    ADD_FAILURE() << "-shutdown -quiet gave " << (int)asked << "; the server "
                  << (ended ? "ended with " + std::to_string((int)code)
                            : "was running " + std::to_string(kShutdownWaitMs / 1000) + " s later")
                  << "\n" << ShutdownFindings(server.Pid(), Log());
}

// Searches by window class alone, so a server of any installation is found.
HWND DriverWindow() { return FindWindowW(L"Hovanta Driver Class", nullptr); }

// Counts sleeps rather than clock time: a time-out of 120 looks at 0, 50, 100 and 150, then fails.
bool WaitNoDriverWindow(DWORD timeoutMs) {
    for (DWORD waited = 0; DriverWindow(); waited += 50) {
        if (waited >= timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

bool WaitForText(const std::wstring& path, const std::string& text, DWORD timeoutMs) {
    for (DWORD waited = 0;; waited += 50) {
        if (tvt::ReadFileBytes(path).find(text) != std::string::npos) return true;
        if (waited >= timeoutMs) return false;
        Sleep(50);
    }
}

// Advancing by one character counts overlapping matches: "aa" occurs twice in "aaa".
size_t CountOf(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

void ServerTest::SetUp() {
    tvt::WipeSuiteKeys();
    // A failure here skips the test's body, but gtest still runs TearDown, which ends the server
    // found.
    ASSERT_EQ(nullptr, DriverWindow()) << "a server is already running";
}

void ServerTest::TearDown() {
    // A server a failed test left behind is asked to go, then its window is gone.
    if (HWND w = DriverWindow()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (h) {
            TerminateProcess(h, 1);
            // TerminateProcess only begins the end; the wait, which needs the SYNCHRONIZE right,
            // gives the process up to 5 s to be gone before the keys are wiped.
            WaitForSingleObject(h, 5000);
            CloseHandle(h);
        }
    }
    tvt::WipeSuiteKeys();
}
