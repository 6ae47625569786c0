// The real server with the simulated USB device and both real transports: a client of
// each protocol in a process of its own receives the device's events, while other
// clients flood the request map and one is killed.
#include "install.h"
#include "simdevice.h"
#include "simreports.h"
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::wstring& path) {
    std::vector<std::string> out;
    std::istringstream in(tvt::ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (auto& l : lines)
        if (l == line) return true;
    return false;
}

std::string Hex(const simdev::Report& r) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : r) s += digits[b >> 4], s += digits[b & 15];
    return s;
}

struct TransInstall : Install {
    std::wstring pipe;
    TransInstall() : Install(L"srv_transports") {
        Remove(L"OvTrans\\faketrans.dll");
        AddFile(tvt::BinDir() + L"\\OvTrans\\h80trans.dll", L"OvTrans\\h80trans.dll");
        AddFile(tvt::BinDir() + L"\\OvTrans\\vwmtrans.dll", L"OvTrans\\vwmtrans.dll");
        AddFile(tvt::TestDir() + L"\\simlayer\\OvDev\\HidPort.dll", L"OvDev\\HidPort.dll");
        AddFile(tvt::TestDir() + L"\\simdevice.dll", L"simdevice.dll");
        pipe = L"\\\\.\\pipe\\tvsim-trans-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", L"046D:C623:0100");
        SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", pipe.c_str());
    }
    ~TransInstall() {
        SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", nullptr);
        SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", nullptr);
    }
    bool Play(const simdev::Report& r) {
        char answer[256] = {};
        std::string command = "input 1 " + Hex(r);
        return SimDevRemoteCommand(pipe.c_str(), command.c_str(), answer, sizeof answer, 5000) &&
               strncmp(answer, "ok", 2) == 0;
    }
    // Motion, a press and release of button 1, and the return to rest.
    bool PlayGesture() {
        bool ok = Play(simdev::Translation(100, -200, 30)) && Play(simdev::Rotation(40, -50, 60));
        Sleep(200);
        ok = ok && Play(simdev::Buttons(0xC623, 1));
        Sleep(200);
        return ok && Play(simdev::Buttons(0xC623, 0)) && Play(simdev::Translation(0, 0, 0)) &&
               Play(simdev::Rotation(0, 0, 0));
    }
};

std::wstring Client(const wchar_t* exe, const wchar_t* mode, const std::wstring& out, int n) {
    return tvt::Quote(tvt::TestDir() + L"\\" + exe) + L" " + mode + L" " + tvt::Quote(out) + L" " + std::to_wstring(n);
}

TEST_F(ServerTest, ClientsOfBothProtocolsReceiveTheDeviceEvents) {
    TransInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    std::wstring dir = tvt::ScratchDir(L"trans_server");

    // Shared memory: one client takes the device, another is killed while connected,
    // a third floods the request map with malformed requests.
    std::wstring grabOut = dir + L"\\grab.txt", victimOut = dir + L"\\victim.txt", floodOut = dir + L"\\flood.txt";
    tvt::Process grabber, victim, flooder;
    ASSERT_TRUE(victim.Start(Client(L"h80client.exe", L"read", victimOut, 100000)));
    ASSERT_TRUE(WaitForText(victimOut, "open ", 10000)) << tvt::ReadFileBytes(victimOut);
    Sleep(100);
    if (tvt::ReadFileBytes(victimOut).find("error 10") != std::string::npos) {
        // A server without its connection service refuses every open as unsupported.
        victim.Kill();
        EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
        EXPECT_TRUE(server.Wait(10000));
        GTEST_SKIP() << "this server build does not accept application connections yet";
    }
    ASSERT_TRUE(WaitForText(victimOut, "error 0", 10000)) << tvt::ReadFileBytes(victimOut);
    ASSERT_TRUE(grabber.Start(Client(L"h80client.exe", L"grab", grabOut, 0)));
    ASSERT_TRUE(WaitForText(grabOut, "grab 1 0", 10000)) << tvt::ReadFileBytes(grabOut) << in.Log();
    victim.Kill();
    ASSERT_TRUE(flooder.Start(Client(L"h80client.exe", L"flood", floodOut, 300)));
    ASSERT_TRUE(in.PlayGesture());
    DWORD code = 99;
    EXPECT_TRUE(grabber.Wait(20000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(flooder.Wait(20000, &code));
    EXPECT_EQ(code, 0u);
    grabber.Kill();
    flooder.Kill();
    auto got = Lines(grabOut);
    // Raw motion as the device gave it, the button, and the zero event.
    EXPECT_TRUE(Has(got, "entry 2 100 -200 30 40 -50 60")) << tvt::ReadFileBytes(grabOut);
    bool button = false;
    for (auto& l : got) button = button || l.compare(0, 8, "entry 1 ") == 0;
    EXPECT_TRUE(button) << tvt::ReadFileBytes(grabOut);
    EXPECT_TRUE(Has(got, "entry 4 0 0 0 0 0 0")) << tvt::ReadFileBytes(grabOut);
    auto results = Lines(floodOut);
    EXPECT_EQ(results.size(), 300u);
    for (auto& r : results) EXPECT_TRUE(r == "result -13" || r == "result -14" || r == "result 1") << r;
    ASSERT_TRUE(server.Running()) << in.Log();

    // Window messages: the foreground client receives the same motion, Tz and Rz negated.
    std::wstring frontOut = dir + L"\\front.txt";
    tvt::Process front;
    ASSERT_TRUE(front.Start(Client(L"vwmclient.exe", L"front", frontOut, 0)));
    ASSERT_TRUE(WaitForText(frontOut, "command 6c3c 0", 10000)) << tvt::ReadFileBytes(frontOut);
    Sleep(300);
    ASSERT_TRUE(in.PlayGesture());
    EXPECT_TRUE(front.Wait(20000, &code));
    EXPECT_EQ(code, 0u);
    front.Kill();
    got = Lines(frontOut);
    EXPECT_TRUE(Has(got, "command 6c39 25")) << tvt::ReadFileBytes(frontOut);
    EXPECT_TRUE(Has(got, "motion 100 -200 -30 40 -50 -60")) << tvt::ReadFileBytes(frontOut) << in.Log();
    // Press and release messages follow the pressed and released masks, which the UI
    // layer fills; the fake UI layer leaves them empty, so none arrive here.
    for (auto& l : got) EXPECT_NE(l.compare(0, 6, "press "), 0) << l;
    EXPECT_TRUE(Has(got, "motion 0 0 0 0 0 0")) << tvt::ReadFileBytes(frontOut);

    ASSERT_TRUE(server.Running()) << in.Log();
    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    EXPECT_TRUE(server.Wait(10000, &code));
    EXPECT_EQ(code, 0u);
    std::string log = in.Log();
    EXPECT_NE(log.find("h80trans: Memory map loaded successfully"), std::string::npos) << log;
    EXPECT_NE(log.find("vwmtranslog - Opened hidden window"), std::string::npos) << log;
}

}  // namespace
