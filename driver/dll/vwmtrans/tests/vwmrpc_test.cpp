// The RPC interface of vwmtrans.dll in a test host: a client in another process while the
// transport runs and after it ended, the endpoint picked from the session query and the
// service checks.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sstream>
#include <string>
#include <vector>
#include "rpcready.h"
#include "transhost.h"
#include "tvtest.h"
#include "vwmprotocol.h"
#include "vwmrpcclient.h"

using transhost::H;

namespace {

const wchar_t kPlainLine[] = L"vwmtrans: VelarionRPCServerInterface: endpoint is Velarion3DController\n";
const wchar_t kTerminalServices[] = L"vwmtrans.dll:OvTransInit:  Terminal Services Environment\n";
const wchar_t kNoTerminalServices[] = L"vwmtrans.dll:OvTransInit:  NOT Terminal Services Environment\n";

// Every line of the host's log equal to text.
int LinesEqual(const wchar_t* text) {
    int n = 0;
    for (const std::wstring& line : H().log) n += line == text;
    return n;
}

class VwmRpc : public ::testing::Test {
protected:
    void SetUp() override {
        H().Reset();
        ASSERT_TRUE(trans_.module || trans_.Load(L"vwmtrans.dll"));
        dir_ = tvt::ScratchDir(L"vwmrpc");
        debugLog_ = dir_ + L"\\debug.log";
        ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Tarnvik", L"VwmDebugLog", debugLog_));
    }
    void TearDown() override { SetEnvironmentVariableW(L"TV_FAKE_WF_SESSION", nullptr); }
    void Start() {
        uint32_t ret = 9;
        trans_.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret);
        ASSERT_EQ(ret, 0u);
    }
    void SessionLibraryAt(const std::wstring& folder) {
        ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Citrix\\Install", L"Location", folder));
    }
    // Runs the probe client with these calls; its exit code.
    DWORD Probe(const std::wstring& calls, const std::wstring& out, transhost::Sink& pump) {
        tvt::Process probe;
        if (!probe.Start(tvt::Quote(tvt::TestDir() + L"\\vwmrpcprobe.exe") + L" " + tvt::Quote(out) + L" " + calls))
            return 99;
        DWORD code = 98;
        for (int i = 0; i < 400 && probe.Running(); ++i) pump.Pump(25);
        probe.Wait(5000, &code);
        probe.Kill();
        return code;
    }
    tvt::RegistrySandbox sandbox_;
    transhost::Transport trans_;
    std::wstring dir_, debugLog_;
};

// First in this program: the RPC runtime serves only the first start of the transport in
// a process under Wine.
TEST_F(VwmRpc, ProceduresAnswerAnotherProcessUntilTheTransportEnds) {
    transhost::Sink app;
    ASSERT_TRUE(app.Create());
    Start();
    ASSERT_TRUE(WaitForRpc(10000));
    EXPECT_TRUE(H().Logged(kPlainLine));
    HWND driver = FindWindowW(VWM_WINDOW_CLASS, nullptr);
    PostMessageW(driver, RegisterWindowMessageW(VWM_MSG_COMMAND), VWM_CMD_APP_WINDOW, (LPARAM)app.hwnd);
    app.Pump(50);
    ASSERT_NE(H().LastApp(), nullptr);
    ZiHvtEvent e{};
    e.type = ZI_EVENT_MOTION;
    e.u.motion.tx = 70000, e.u.motion.ty = -2, e.u.motion.tz = 100;
    e.u.motion.rx = 4, e.u.motion.ry = -5, e.u.motion.rz = -6;
    trans_.record.OvTransSendEvent(&H().LastApp()->hdl, &e);

    std::wstring out = dir_ + L"\\probe.txt";
    EXPECT_EQ(Probe(L"ids window motion post:6c31:0", out, app), 0u) << tvt::ReadFileBytes(out);
    char ids[80];
    snprintf(ids, sizeof ids, "ids %u %u %u %u", RegisterWindowMessageW(VWM_MSG_MOTION),
             RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS), RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE),
             RegisterWindowMessageW(VWM_MSG_COMMAND));
    // The low 16 bits of the values as they stood before packing, Tz and Rz negated.
    std::vector<std::string> want = {ids, "window VELARION_3D_CONTROLLER", "motion 4464 -2 -100 4 -5 6", "post"};
    EXPECT_EQ(tvt::ReadFileLines(out), want);
    app.Pump(100);
    EXPECT_EQ(H().Count("beep Cc"), 1);   // the posted command reached the driver window

    e = ZiHvtEvent{};
    e.type = ZI_EVENT_ZERO;
    trans_.record.OvTransSendEvent(&H().LastApp()->hdl, &e);
    EXPECT_EQ(Probe(L"motion", out, app), 0u);
    EXPECT_EQ(tvt::ReadFileLines(out), std::vector<std::string>{"motion 0 0 0 0 0 0"});

    // The interface goes with the transport: the client gets errors, not a crash.
    trans_.record.OvTransTerm();
    EXPECT_EQ(Probe(L"window motion", out, app), 3u);
    auto lines = tvt::ReadFileLines(out);
    ASSERT_EQ(lines.size(), 2u) << tvt::ReadFileBytes(out);
    for (auto& l : lines) EXPECT_EQ(l.compare(0, 6, "error "), 0) << l;
    app.Destroy();
}

// The session query answers both the start's log line and the listener's endpoint; each
// asks it once.
TEST_F(VwmRpc, EndpointFromTheSessionQueryAndTheService) {
    struct Case {
        const char* name;
        std::wstring folder;
        const wchar_t* session;
        const wchar_t* environment;
        std::vector<std::string> debugLog;
    };
    const Case cases[] = {
        {"no terminal services", L"", nullptr, kNoTerminalServices, {}},
        {"session 2 without the service", tvt::TestDir() + L"\\citrix\\", L"2", kTerminalServices,
         {"IsServiceInstalled: Error 0x424 opening service", "StartNTService: Error 0x424 opening service"}},
        {"query fails", tvt::TestDir() + L"\\citrix\\", L"fail", kNoTerminalServices,
         {"WFQuerySessionInformation failed", "WFQuerySessionInformation failed"}},
        {"no library", dir_ + L"\\", L"1", kNoTerminalServices, {}},
        // Longer than the value may be: cut, and the library name no longer fits.
        {"long folder", L"C:\\" + std::wstring(300, L'x') + L"\\", L"1", kNoTerminalServices, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(debugLog_.c_str());
        H().log.clear();
        if (!c.folder.empty()) SessionLibraryAt(c.folder);
        SetEnvironmentVariableW(L"TV_FAKE_WF_SESSION", c.session);
        Start();
        trans_.record.OvTransTerm();
        EXPECT_EQ(LinesEqual(kPlainLine), 1);
        EXPECT_EQ(LinesEqual(c.environment), 1);
        EXPECT_EQ(LinesEqual(kTerminalServices) + LinesEqual(kNoTerminalServices), 1);
        EXPECT_EQ(tvt::ReadFileLines(debugLog_), c.debugLog);
    }
}

// The suite's RPC service, played by a stand-in that the test installs and removes.
struct RpcService {
    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = nullptr;
    bool Install() {
        std::wstring binary = tvt::Quote(tvt::TestDir() + L"\\vwmsvcstub.exe");
        service = CreateServiceW(scm, L"Vln3DCtlrRPCService", L"Vln3DCtlrRPCService", SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, binary.c_str(),
                                 nullptr, nullptr, nullptr, nullptr, nullptr);
        return service != nullptr;
    }
    DWORD State() {
        SERVICE_STATUS s = {};
        return QueryServiceStatus(service, &s) ? s.dwCurrentState : 0;
    }
    ~RpcService() {
        if (service) {
            SERVICE_STATUS s = {};
            ControlService(service, SERVICE_CONTROL_STOP, &s);
            for (int i = 0; i < 100 && State() != SERVICE_STOPPED; ++i) Sleep(50);
            DeleteService(service);
            CloseServiceHandle(service);
        }
        if (scm) CloseServiceHandle(scm);
    }
};

TEST_F(VwmRpc, SessionEndpointWhileTheServiceRunsOrStarts) {
    RpcService service;
    ASSERT_TRUE(service.Install()) << GetLastError();
    SessionLibraryAt(tvt::TestDir() + L"\\citrix\\");
    struct Case { const wchar_t* session; const wchar_t* line; const wchar_t* environment; };
    const Case cases[] = {
        // Installed and stopped: started, then two digits of the session in front.
        {L"0", L"vwmtrans: VelarionRPCServerInterface: endpoint is 00Velarion3DController\n", kNoTerminalServices},
        // Running: at least two digits.
        {L"123", L"vwmtrans: VelarionRPCServerInterface: endpoint is 123Velarion3DController\n", kTerminalServices},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.session)));
        H().log.clear();
        SetEnvironmentVariableW(L"TV_FAKE_WF_SESSION", c.session);
        Start();
        trans_.record.OvTransTerm();
        EXPECT_TRUE(H().Logged(c.line));
        EXPECT_EQ(LinesEqual(c.environment), 1);
        EXPECT_EQ(service.State(), (DWORD)SERVICE_RUNNING);
    }
    EXPECT_EQ(tvt::ReadFileBytes(debugLog_), "");
}

// The server's log as the transport reaches it, holding the endpoint line back until the
// test opens the gate, and noting the thread that wrote it.
HANDLE g_endpointGate;
DWORD g_endpointThread;
void(OVAPI* g_hostLog)(const wchar_t*);

void OVAPI HeldEndpointLog(const wchar_t* text) {
    if (text && wcsstr(text, L"endpoint is")) {
        WaitForSingleObject(g_endpointGate, 10000);
        g_endpointThread = GetCurrentThreadId();
    }
    g_hostLog(text);
}

// Starting the stopped service (and its wait) happens on the listener thread: the start
// of the transport returns before the endpoint is chosen.
TEST_F(VwmRpc, ServiceStartDoesNotHoldUpTheTransportStart) {
    RpcService service;
    ASSERT_TRUE(service.Install()) << GetLastError();
    ASSERT_EQ(service.State(), (DWORD)SERVICE_STOPPED);
    SessionLibraryAt(tvt::TestDir() + L"\\citrix\\");
    SetEnvironmentVariableW(L"TV_FAKE_WF_SESSION", L"0");
    g_endpointGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_endpointThread = 0;
    g_hostLog = H().table.OvCtlLog;
    H().table.OvCtlLog = HeldEndpointLog;
    Start();
    EXPECT_FALSE(H().Logged(L"endpoint is"));
    EXPECT_TRUE(H().Logged(kNoTerminalServices));
    SetEvent(g_endpointGate);
    trans_.record.OvTransTerm();
    EXPECT_TRUE(H().Logged(L"vwmtrans: VelarionRPCServerInterface: endpoint is 00Velarion3DController\n"));
    EXPECT_NE(g_endpointThread, 0u);
    EXPECT_NE(g_endpointThread, GetCurrentThreadId());
    EXPECT_EQ(service.State(), (DWORD)SERVICE_RUNNING);
    CloseHandle(g_endpointGate);
}

}  // namespace
