// Start-up, single instance, second-start requests, shutdown and the exit codes.
#include "install.h"

namespace {

// Runs the server executable against a prepared installation and judges it from outside: by exit
// code, log text, the calls the fake layers record, the message boxes shown and whether the driver
// window exists. A typical test starts a server, sends it requests by starting the executable
// again with switches, then waits for the first process to end. The window is found system-wide,
// so a server left running would answer the next test's requests. Start failures are driven by
// tables whose prepare functions damage the installation before the start.
const DWORD kOk = 0;
// Exit codes come back from Windows as DWORD, so a negative code has to be compared in its
// unsigned form: -1 becomes 0xFFFFFFFF.
DWORD Code(int code) { return (DWORD)code; }

// The log lines of one line each, in the order given.
void ExpectInOrder(const std::string& text, std::initializer_list<const char*> lines) {
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = text.find(line, at);
        // The assertion leaves only this helper; the calling test is marked failed but runs on.
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n" << text;
        // The next search starts one character after the start of this match, so a text listed
        // twice must occur twice, while unrelated lines may stand between the matches.
        at = found + 1;
    }
}

TEST_F(ServerTest, StartsLogsAndShutsDownOnASecondStart) {
    Install in(L"srv_start");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet"));
    EXPECT_EQ(kOk, in.Run(L"-shutdown -quiet"));
    // Preset to a value that no expectation uses, so a code that was never filled in cannot pass
    // for 0.
    DWORD code = 99;
    ASSERT_TRUE(server.Wait(10000, &code));
    EXPECT_EQ(kOk, code);
    EXPECT_EQ(nullptr, DriverWindow());

    std::string log = in.Log();
    ExpectInOrder(log, {"Tarnvik driver startup: ", "Tarnvik Driver Version 5.9.2 : July 21, 2006\r\n",
                        "-quiet -- enabled\r\n", "-shutdown -- disabled\r\n",
                        "-protocol -- none given. All protocols enabled.\r\n", "-log enabled\r\n",
                        "OvCtl: Found resource DLL in ", "OvCtl: initialization successful.\r\n",
                        "OvCtl: Using device layer Fake device layer supporting 0xffffffff\r\n",
                        "       Device Name: Fake Roamett\r\n", "OvCtl: UI (Fake UI) initialized.\r\n",
                        "OvCtl: Transport DLL: faketrans.dll -- enabled\r\n", "       Protocol ID: 10\r\n",
                        "OvCtl: numWaitHdls: 1 numTransHdls: 0 numDevHdls: 1\r\n",
                        "OvCtl: Shutdown message received, shutting down.\r\n", "OvCtl: Shutting down on ",
                        "OvCtl: UI layer termination completed.\r\n", "OvCtl: Transport layer termination completed.\r\n",
                        "OvCtl: Device layer termination completed.\r\n", "OvCtl: Termination successful.\r\n",
                        "OvCtl: Shutdown successful.\r\n"});
    // Every line carries the time prefix "h:m:s.mmm: ".
    EXPECT_TRUE(log.size() > 12 && log[log.find(':') + 1] != ' ');
    // The layers went down in order: UI, transports, device (close, then terminate).
    ExpectInOrder(in.Calls(), {"fakeui: OvUiInit initData=0", "faketrans: OvTransInit version=5.9.2 transport window=yes",
                               "fakeui: OvUiTerm", "faketrans: OvTransTerm", "HidPort: OvDevClose", "HidPort: OvDevTerm"});
    // The UI layer was terminated once, inside the window procedure.
    EXPECT_EQ(1u, CountOf(in.Calls(), "fakeui: OvUiTerm"));
}

// The second start goes without -quiet, because the box is what is being tested; it must leave the
// first server and its window untouched.
TEST_F(ServerTest, SecondStartWithoutOptionsReportsTheRunningServer) {
    Install in(L"srv_second");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet"));
    tvt::Process second;
    ASSERT_TRUE(second.Start(tvt::Quote(in.Exe()), in.Dir()));
    tvt::DialogWatcher ok(second.Pid(), L"OK");
    DWORD code = 99;
    ASSERT_TRUE(second.Wait(20000, &code));
    EXPECT_EQ(kOk, code);
    std::vector<tvt::DialogInfo> seen = ok.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"The Tarnvik driver is already running.", seen[0].text);
    EXPECT_EQ(L"Tarnvik Driver", seen[0].title);
    EXPECT_TRUE(server.Running());
    EXPECT_NE(nullptr, DriverWindow());
    EXPECT_EQ(kOk, in.Run(L"-shutdown -quiet"));
    EXPECT_TRUE(server.Wait(10000));
}

// The window procedure turns a show request into mode -1 and a hide request into mode 0.
TEST_F(ServerTest, ShowAndHideRequestsReachTheUiLayer) {
    Install in(L"srv_gui");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet -showGUI"));
    EXPECT_EQ(kOk, in.Run(L"-hideGUI -quiet"));
    EXPECT_EQ(kOk, in.Run(L"-showGUI -quiet"));
    EXPECT_EQ(kOk, in.Run(L"-shutdown -quiet"));
    ASSERT_TRUE(server.Wait(10000));
    std::string calls = in.Calls();
    // The first -1 belongs to the server's own -showGUI, the 0 and the second -1 to the two
    // forwarded requests. The search position moves on after each match, so one -1 call cannot
    // satisfy both entries.
    ExpectInOrder(calls, {"fakeui: OvUiInit", "fakeui: OvUiSetMode -1", "fakeui: OvUiSetMode 0", "fakeui: OvUiSetMode -1",
                          "fakeui: OvUiTerm"});
    ExpectInOrder(in.Log(), {"-showGUI enabled\r\n", "Switching GUI Off\r\n", "Switching GUI On\r\n"});
}

TEST_F(ServerTest, ShutdownWithoutARunningServerEndsWithMinusOne) {
    Install in(L"srv_noserver");
    EXPECT_EQ(Code(-1), in.Run(L"-shutdown -quiet"));
    EXPECT_FALSE(in.HasLog());  // nothing was started, nothing logged

    // The same request without -quiet must end with the same code and show one box as well.
    tvt::Process p;
    ASSERT_TRUE(p.Start(tvt::Quote(in.Exe()) + L" -shutdown", in.Dir()));
    tvt::DialogWatcher ok(p.Pid(), L"OK");
    // Starts at 0 because -1 is expected here; an unset code would fail the comparison.
    DWORD code = 0;
    ASSERT_TRUE(p.Wait(20000, &code));
    EXPECT_EQ(Code(-1), code);
    ASSERT_EQ(1u, ok.Seen().size());
    EXPECT_EQ(L"The Tarnvik driver is not running.", ok.Seen()[0].text);
}

// Runs the server the way a starter does that passes the switches alone, without the
// program path in front; the exit code, 0xFFFFFFFE when it did not end in time.
DWORD RunWithoutProgramPath(const Install& in, const wchar_t* switches) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line buffer, so the switches are copied into a
    // writable string.
    std::wstring line = switches;
    // The executable is passed as the application name, which keeps it out of the command line:
    // the first word the server sees there is the first switch.
    if (!CreateProcessW(in.Exe().c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, in.Dir().c_str(), &si, &pi))
        return 0xDEADu;
    // Stays in place when the wait runs out, and differs from 0xDEAD, which reports that the
    // process could not be created. A process that overran is terminated so that it cannot disturb
    // later tests.
    DWORD code = 0xFFFFFFFEu;
    if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    else TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// A first word that is an option is read as one: "-shutdown" is not taken for the
// program path.
TEST_F(ServerTest, SwitchesWithoutAProgramPathAreOptions) {
    Install in(L"srv_nopath");
    EXPECT_EQ(Code(-1), RunWithoutProgramPath(in, L"-shutdown -quiet"));
    EXPECT_EQ(nullptr, DriverWindow());
    // The second half repeats the call with a server running: the same switches must now reach it
    // and return 0 instead of -1.
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-quiet"));
    EXPECT_EQ(kOk, RunWithoutProgramPath(in, L"-shutdown -quiet"));
    DWORD code = 99;
    ASSERT_TRUE(server.Wait(10000, &code));
    EXPECT_EQ(kOk, code);
}

// A window of the server's class that ignores every request.
class DeafServer {
public:
    DeafServer() {
        // Window messages are handled by the thread that created the window, so creation, message
        // loop and destruction all stay on this thread while the test thread waits for the second
        // start.
        thread_ = std::thread([this] {
            WNDCLASSW wc = {};
            // The default procedure does nothing with the registered shutdown message, but it
            // returns at once, so the sender is answered and still finds the window afterwards.
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"Hovanta Driver Class";
            RegisterClassW(&wc);
            window_ = CreateWindowExW(0, wc.lpszClassName, L"deaf", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr,
                                      wc.hInstance, nullptr);
            // Stored before the event is set, because the destructor needs the id to post its quit
            // message. The thread has its message queue by then, since it has created a window.
            threadId_ = GetCurrentThreadId();
            SetEvent(ready_);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            // Only the creating thread can destroy a window, and the class can be unregistered
            // only once its window is gone.
            DestroyWindow(window_);
            UnregisterClassW(L"Hovanta Driver Class", GetModuleHandleW(nullptr));
        });
        // Without this wait the test could look for the window before it exists.
        WaitForSingleObject(ready_, 5000);
    }
    ~DeafServer() {
        // WM_QUIT makes GetMessageW return 0 and ends the loop; the event is closed only after the
        // join, when the thread can no longer use it.
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(ready_);
    }
private:
    // Created by its initializer, before the constructor body starts the thread that signals it.
    HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window_ = nullptr;
    volatile DWORD threadId_ = 0;
    std::thread thread_;
};

TEST_F(ServerTest, ShutdownOfAServerThatIgnoresItEndsWithMinusFive) {
    Install in(L"srv_deaf");
    DeafServer deaf;
    // Without a window to find, the second start would report -1 for no running server and the
    // test would prove nothing about -5.
    ASSERT_NE(nullptr, DriverWindow());
    DWORD start = GetTickCount();
    EXPECT_EQ(Code(-5), in.Run(L"-shutdown -quiet"));
    // OvSendShutdown sleeps 1000 ms after each of its five requests, about 5000 ms in all; 4500
    // leaves room for the coarse tick count. The unsigned difference stays right when the counter
    // wraps.
    EXPECT_GE(GetTickCount() - start, 4500u);  // five requests, a second apart
}

struct ExitCase {
    const char* name;
    int code;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*prepare)(Install&);
    const wchar_t* args = L"";   // more options; "-com 3" leaves the device choice to the scan
};

// The same openResult of 17 appears twice on purpose: with -com 3 the named port fails and gives
// -11, while the search that finds nothing gives -15.
const ExitCase kExitCases[] = {
    {"no transport layer", -6, [](Install& in) { in.Remove(L"OvTrans\\faketrans.dll"); }},
    {"transport initialisation fails", -6, [](Install& in) { in.Set(L"faketrans", L"retValue", L"1"); }},
    {"device not opened", -11, [](Install& in) { in.Set(L"HidPort", L"openResult", L"17"); }, L" -com 3"},
    {"no device found by the search", -15, [](Install& in) { in.Set(L"HidPort", L"openResult", L"17"); }},
    {"device type not served", -11, [](Install& in) { in.Set(L"HidPort", L"mask", L"0x2"); }},
    {"no UI layer", -13, [](Install& in) { in.Remove(L"OvUi\\fakeui.dll"); }},
    {"UI layer initialisation fails", -13, [](Install& in) { in.Set(L"fakeui", L"initResult", L"1"); }},
    {"USB device layer missing", -15, [](Install& in) { in.Remove(L"OvDev\\HidPort.dll"); }},
    {"device no longer supported", -16, [](Install& in) { in.Set(L"HidPort", L"openResult", L"19"); }, L" -com 3"},
};

TEST_F(ServerTest, StartFailuresEndWithTheirExitCodes) {
    for (const ExitCase& c : kExitCases) {
        SCOPED_TRACE(c.name);
        Install in(L"srv_exit");
        c.prepare(in);
        // The extra options are appended directly, so a non-empty args has to begin with a space,
        // as L" -com 3" does.
        EXPECT_EQ(Code(c.code), in.Run(std::wstring(L"-log -quiet -dev 25") + c.args));
        EXPECT_EQ(nullptr, DriverWindow());
    }
}

// Each entry of texts stands for one box, in the order of appearance; the unsupported device on
// COM3 expects two, the registered one only the second of them.
TEST_F(ServerTest, StartFailuresShowTheirBoxesWithoutQuiet) {
    struct BoxCase {
        const char* name;
        int code;
        void (*prepare)(Install&);
        std::vector<std::wstring> texts;
        const wchar_t* args = L"";
    };
    const BoxCase cases[] = {
        {"no transport", -6, [](Install& in) { in.Remove(L"OvTrans\\faketrans.dll"); },
         {L"No transport library could be loaded. The Tarnvik driver stops."}},
        {"unsupported device", -16, [](Install& in) { in.Set(L"HidPort", L"openResult", L"19"); },
         {L"Unable to open the Roamett device on COM3:.", L"The Roamett device is no longer supported by this driver."},
         L" -com 3"},
        {"registered device no longer supported", -16, [](Install& in) {
             in.Set(L"HidPort", L"openResult", L"19");
             const std::wstring key = L"software\\Marovin\\Tarnvik";
             // Registers one USB device of type 25 before the start, the same type that the
             // command line passes with -dev.
             tvt::RegWriteString(HKEY_LOCAL_MACHINE, key, L"NumDevices", L"1");
             tvt::RegWriteString(HKEY_LOCAL_MACHINE, key + L"\\Device 1", L"Comm Port", L"USB");
             tvt::RegWriteString(HKEY_LOCAL_MACHINE, key + L"\\Device 1", L"Device String", L"Roamett");
             tvt::RegWriteString(HKEY_LOCAL_MACHINE, key + L"\\Device 1", L"Device Type", L"25");
         }, {L"The Roamett device is no longer supported by this driver."}},
        {"no locale library", -14, [](Install& in) {
             in.Remove(L"en_us\\KvoSrv.dll");
             in.Remove(L"de_de\\KvoSrv.dll");
         }, {L"Unable to load a resource DLL."}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        tvt::WipeSuiteKeys();   // a device an earlier case opened is registered now
        Install in(L"srv_box");
        // Has to follow the wipe, because one case writes its registry entries here.
        c.prepare(in);
        tvt::Process p;
        ASSERT_TRUE(p.Start(tvt::Quote(in.Exe()) + L" -dev 25" + c.args, in.Dir()));
        tvt::DialogWatcher ok(p.Pid(), L"OK");
        DWORD code = 0;
        ASSERT_TRUE(p.Wait(30000, &code));
        EXPECT_EQ(Code(c.code), code);
        std::vector<tvt::DialogInfo> seen = ok.Seen();
        // Stops on a different number of boxes, which also keeps the loop below within both lists.
        ASSERT_EQ(c.texts.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(c.texts[i], seen[i].text);
    }
}

// The counterpart of the -14 case above: with -quiet the missing library is only logged and the
// start goes on.
TEST_F(ServerTest, WithoutALocaleLibraryQuietRunsOnAndSaysSo) {
    Install in(L"srv_nolocale");
    in.Remove(L"en_us\\KvoSrv.dll");
    in.Remove(L"de_de\\KvoSrv.dll");
    // No second start ends this server, so the fake transport is set up to bring the shutdown
    // about.
    in.Set(L"faketrans", L"onInit", L"shutdown");
    EXPECT_EQ(kOk, in.Run(L"-log -quiet"));
    EXPECT_NE(std::string::npos, in.Log().find("OvCtl: Unable to find a resource DLL, continuing.\r\n"));
    EXPECT_NE(std::string::npos, in.Log().find("OvCtl: Attempting to open Unknown (no string resource) (25) on USB.\r\n"));
}

}  // namespace
