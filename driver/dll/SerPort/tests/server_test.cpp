// The server with SerPort.dll in its OvDev folder, started with "-com N" on the COM port
// that testing/serialsim/with_serialsim.py maps to the simulated device. The UI layer is
// the test fake, which records every event the server hands it; the USB layer is the
// fake that finds nothing.
#include <winsock2.h>
#include <gtest/gtest.h>
#include <string>
#include <memory>
#include <sstream>
#include <vector>
#include "hvtdata.h"
#include "hvtini.h"
#include "tvtest.h"
#include "serialsim_client.h"

namespace {

// An unset variable leaves the zeroed buffer as it is, so the caller gets an empty string and no
// error.
std::wstring Env(const wchar_t* name) {
    wchar_t buf[64] = {};
    GetEnvironmentVariableW(name, buf, 64);
    return buf;
}

using Sim = SerialSimControl;

// The returned text is searched again, so the result depends on what the file holds and not on how
// the wait ended.
bool WaitForText(const std::wstring& path, const std::string& text, DWORD ms) {
    return tvt::WaitForFileText(path, text, ms).find(text) != std::string::npos;
}

// Gives each test its own folder with a copy of the server and the DLLs it loads, so a test can
// swap a DLL without touching the build. Input goes in through the simulator's control connection
// and the COM port; results are read back from the server's log and from the fake UI's calls.txt.
class SerialServerTest : public ::testing::Test {
protected:
    std::wstring dir;
    Sim sim;

    void SetUp() override {
        // A fatal failure in SetUp skips the test body, but TearDown still runs; it copes because
        // the server has not been started yet.
        ASSERT_TRUE(sim.Connect()) << "the simulator's control port (TV_SERIALSIM_CONTROL) is needed";
        // The tests share one simulator and change its model or banner, so each begins with a
        // reset request.
        ASSERT_EQ("ok", sim.Request("reset"));
        tvt::WipeSuiteKeys();
        ASSERT_EQ(nullptr, FindWindowW(L"Hovanta Driver Class", nullptr)) << "a server is already running";
        dir = tvt::ScratchDir(L"serport_server");
        // CopyFileW does not create folders, so these must exist before the copies below.
        for (const wchar_t* sub : {L"en_us", L"OvDev", L"OvTrans", L"OvUi"})
            CreateDirectoryW((dir + L"\\" + sub).c_str(), nullptr);
        const std::wstring bin = tvt::BinDir(), fakes = tvt::TestDir() + L"\\fakes";
        Copy(bin + L"\\KvoSrv.exe", L"KvoSrv.exe");
        Copy(bin + L"\\hvtini.dll", L"hvtini.dll");
        Copy(bin + L"\\en_us\\KvoSrv.dll", L"en_us\\KvoSrv.dll");
        Copy(bin + L"\\OvDev\\SerPort.dll", L"OvDev\\SerPort.dll");
        Copy(fakes + L"\\OvDev\\HidPort.dll", L"OvDev\\HidPort.dll");
        Copy(fakes + L"\\OvTrans\\faketrans.dll", L"OvTrans\\faketrans.dll");
        Copy(fakes + L"\\OvUi\\fakeui.dll", L"OvUi\\fakeui.dll");
        const std::wstring ini = dir + L"\\fake.ini";
        WritePrivateProfileStringW(L"HidPort", L"openResult", L"17", ini.c_str());
        // Both variables must be set before the server starts, because a child process inherits
        // the environment as it is at its creation.
        SetEnvironmentVariableW(L"TV_FAKE_CONFIG", ini.c_str());
        SetEnvironmentVariableW(L"TV_FAKE_LOG", (dir + L"\\calls.txt").c_str());
    }

    void TearDown() override {
        // A test that runs to its end has already stopped its server. This catches one left
        // running by a failed assertion: first a polite shutdown through a second KvoSrv.exe, then
        // Kill after five more seconds.
        if (server.Running()) {
            tvt::Run(tvt::Quote(dir + L"\\KvoSrv.exe") + L" -shutdown -quiet", 10000);
            if (!server.Wait(5000)) server.Kill();
        }
        SetEnvironmentVariableW(L"TV_FAKE_CONFIG", nullptr);
        SetEnvironmentVariableW(L"TV_FAKE_LOG", nullptr);
        tvt::WipeSuiteKeys();
    }

    // A failed assertion returns from Copy alone and the caller carries on. In SetUp the recorded
    // failure still keeps the test body from running.
    void Copy(const std::wstring& from, const std::wstring& to) {
        ASSERT_TRUE(CopyFileW(from.c_str(), (dir + L"\\" + to).c_str(), FALSE));
    }

    std::wstring Log() const { return dir + L"\\Tarnvik.log"; }
    std::wstring ComName() const { return L"COM" + Env(L"TV_SERIALSIM_COM"); }
    std::wstring Calls() const { return dir + L"\\calls.txt"; }
    std::wstring ComArgs() const { return L" -log -quiet -com " + Env(L"TV_SERIALSIM_COM"); }

    tvt::Process server;
};

TEST_F(SerialServerTest, ComOptionOpensTheSerialDeviceAndEventsReachTheServer) {
    // The model is set before the server starts, so that it is in place when the server probes the
    // device.
    ASSERT_EQ("ok", sim.Request("model TACTIMO 6.50"));
    ASSERT_TRUE(server.Start(tvt::Quote(dir + L"\\KvoSrv.exe") + ComArgs(), dir));
    ASSERT_TRUE(WaitForText(Log(), "OvDev: Tactimo Plus opened", 20000)) << tvt::ReadFileBytes(Log());
    ASSERT_TRUE(WaitForText(Log(), "numWaitHdls", 10000));

    ASSERT_EQ("ok", sim.Request("motion 100 -200 300 -400 500 -600"));
    // The third and sixth axes arrive with their signs turned: 300 becomes -300 and -600 becomes
    // 600, while the other four pass unchanged.
    EXPECT_TRUE(WaitForText(Calls(), "OvUiFilter type=2 axes=100,-200,-300,-400,500,600 period=16", 5000))
        << tvt::ReadFileBytes(Calls());
    ASSERT_EQ("ok", sim.Request("motion 0 0 0 0 0 0"));
    // Motion with all six axes at zero is expected as type 4, not as a type 2 event with zero
    // values.
    EXPECT_TRUE(WaitForText(Calls(), "OvUiFilter type=4 axes=0,0,0,0,0,0 period=16", 5000));
    ASSERT_EQ("ok", sim.Request("keys 1 0 0"));
    // The first key value 1 arrives as button mask 0x2, with zero axes and period 0.
    EXPECT_TRUE(WaitForText(Calls(), "OvUiFilter type=1 axes=0,0,0,0,0,0 period=0 buttons=0x2", 5000));
    ASSERT_EQ("ok", sim.Request("send 6d470d"));   // the device reports a new filter state
    EXPECT_TRUE(WaitForText(Calls(), "OvUiFilter type=6", 5000));

    EXPECT_EQ(0u, tvt::Run(tvt::Quote(dir + L"\\KvoSrv.exe") + L" -shutdown -quiet", 15000));
    // Starts nonzero, so the check below cannot pass on a value that Wait never stored.
    DWORD code = 1;
    ASSERT_TRUE(server.Wait(15000, &code));
    EXPECT_EQ(0u, code);
    const std::wstring com = Env(L"TV_SERIALSIM_COM");
    // The port number is plain digits, so copying it character by character into a narrow string
    // loses nothing.
    EXPECT_TRUE(WaitForText(Log(), "OvDev: Closing Tactimo Plus on serial port COM" + std::string(com.begin(), com.end()),
                            1000))
        << tvt::ReadFileBytes(Log());
    const std::string log = sim.Request("log");
    // Position 0 makes this a prefix check: the bytes the device received must begin with this
    // sequence, and more may follow.
    EXPECT_EQ(0u, log.find("ok 7651 6d33 633333 6c303030 713030 704141 6e3f")) << log;   // probe and set-up
}

TEST_F(SerialServerTest, SilentDeviceEndsTheServerInsteadOfHangingIt) {
    ASSERT_EQ("ok", sim.Request("banner"));
    const DWORD start = GetTickCount();
    // Run allows 60 seconds, but the check below demands less than 30, so a server that ends
    // slowly with the right code still fails. The unsigned tick difference stays right when the
    // counter wraps.
    const DWORD code = tvt::Run(tvt::Quote(dir + L"\\KvoSrv.exe") + ComArgs(), 60000);
    EXPECT_EQ(static_cast<DWORD>(-11), code);
    EXPECT_LT(GetTickCount() - start, 30000u);
    EXPECT_NE(std::string::npos,
              tvt::ReadFileBytes(Log()).find("OvDev: Failed to get Tactimo firmware version - no device detected"));
}

// The registered device is gone; the user answers the search warning with Retry, the
// search finds the simulated device on its port, and a shared-memory client receives
// its motion and buttons through the real transport.
TEST_F(SerialServerTest, DiscoveryFindsTheDeviceAfterTheWarningAndAClientReceivesItsEvents) {
    ASSERT_EQ("ok", sim.Request("model TACTIMO 6.50"));
    // The real transport takes the place of the fake one, which is deleted so that the folder
    // holds a single transport.
    Copy(tvt::BinDir() + L"\\OvTrans\\h80trans.dll", L"OvTrans\\h80trans.dll");
    DeleteFileW((dir + L"\\OvTrans\\faketrans.dll").c_str());
    ASSERT_EQ(1, OvInitAddDevice(L"COM9", L"Tactimo Plus", OV_DEVICE_TACTIMO_PLUS));
    ASSERT_EQ(0, OvInitSetSearchWarnOpt(0));

    // Started without -quiet and -com, unlike the other tests: the warning has to appear, and the
    // port has to come from the registration and the search.
    ASSERT_TRUE(server.Start(tvt::Quote(dir + L"\\KvoSrv.exe") + L" -log", dir));
    // Created after Start because it needs the process id, and held by pointer so that watching
    // can end before the client part.
    std::unique_ptr<tvt::DialogWatcher> retry(new tvt::DialogWatcher(server.Pid(), L"Retry"));
    const std::string opened = "OvDev: Tactimo Plus opened";
    ASSERT_TRUE(WaitForText(Log(), opened, 60000)) << tvt::ReadFileBytes(Log());
    ASSERT_TRUE(WaitForText(Log(), "numWaitHdls", 10000)) << tvt::ReadFileBytes(Log());
    EXPECT_EQ(1u, retry->Seen().size()) << "the search warning was shown once";
    retry.reset();

    // The device found is the registered device now.
    wchar_t port[128] = {}, name[128] = {};
    int type = 0;
    ASSERT_EQ(0, OvInitGetDevInfoW(1, port, name, 128, &type));
    EXPECT_EQ(ComName(), port);
    EXPECT_STREQ(L"Tactimo Plus", name);
    EXPECT_EQ(OV_DEVICE_TACTIMO_PLUS, type);

    const std::wstring out = tvt::ScratchDir(L"serport_client") + L"\\grab.txt";
    tvt::Process client;
    ASSERT_TRUE(client.Start(tvt::Quote(tvt::TestDir() + L"\\h80client.exe") + L" grab " + tvt::Quote(out) + L" 0"));
    // Motion is sent only once the client has reported its grab, so that the first event has a
    // receiver.
    ASSERT_TRUE(WaitForText(out, "grab 1 0", 15000)) << tvt::ReadFileBytes(out) << tvt::ReadFileBytes(Log());
    ASSERT_EQ("ok", sim.Request("motion 100 -200 300 -400 500 -600"));
    Sleep(300);
    ASSERT_EQ("ok", sim.Request("keys 1 0 0"));
    Sleep(300);
    ASSERT_EQ("ok", sim.Request("keys 0 0 0"));
    Sleep(300);
    ASSERT_EQ("ok", sim.Request("motion 0 0 0 0 0 0"));
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(20000, &code));
    EXPECT_EQ(0u, code) << tvt::ReadFileBytes(out);
    client.Kill();

    // Raw motion as the layer reports it, the press and release of button 2, the zero.
    const std::vector<std::string> got = tvt::ReadFileLines(out);
    std::vector<std::string> events;
    // Other lines of the client's output, such as the grab report, are left out of the comparison;
    // the order of the entries counts.
    for (const std::string& l : got)
        if (l.compare(0, 6, "entry ") == 0) events.push_back(l);
    const std::vector<std::string> expected = {
        "entry 2 100 -200 -300 -400 500 600",
        "entry 1 0 0 0 0 0 0 buttons 2",
        "entry 1 0 0 0 0 0 0 buttons 0",
        "entry 4 0 0 0 0 0 0",
    };
    EXPECT_EQ(expected, events) << tvt::ReadFileBytes(out);

    EXPECT_EQ(0u, tvt::Run(tvt::Quote(dir + L"\\KvoSrv.exe") + L" -shutdown -quiet", 15000));
    ASSERT_TRUE(server.Wait(15000, &code));
    EXPECT_EQ(0u, code);
}

}  // namespace
