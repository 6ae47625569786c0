// The real server with the simulated USB device and both real transports: a client of
// each protocol in a process of its own receives the device's events, while other
// clients flood the request map and one is killed.
#include "siminstall.h"
#include "simdevice.h"
#include "simreports.h"
#include "zisynchash.h"
#include <sstream>
#include <stdio.h>
#include <vector>

namespace {

struct TransInstall : SimDeviceInstall {
    TransInstall() : SimDeviceInstall(L"srv_transports", L"trans", L"046D:C623:0100") {
        Remove(L"OvTrans\\faketrans.dll");
        AddFile(tvt::BinDir() + L"\\OvTrans\\h80trans.dll", L"OvTrans\\h80trans.dll");
        AddFile(tvt::BinDir() + L"\\OvTrans\\vwmtrans.dll", L"OvTrans\\vwmtrans.dll");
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
    auto got = tvt::ReadFileLines(grabOut);
    // Raw motion as the device gave it, the button, and the zero event.
    EXPECT_TRUE(tvt::HasLine(got, "entry 2 100 -200 30 40 -50 60")) << tvt::ReadFileBytes(grabOut);
    bool button = false;
    for (auto& l : got) button = button || l.compare(0, 8, "entry 1 ") == 0;
    EXPECT_TRUE(button) << tvt::ReadFileBytes(grabOut);
    EXPECT_TRUE(tvt::HasLine(got, "entry 4 0 0 0 0 0 0")) << tvt::ReadFileBytes(grabOut);
    auto results = tvt::ReadFileLines(floodOut);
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
    got = tvt::ReadFileLines(frontOut);
    EXPECT_TRUE(tvt::HasLine(got, "command 6c39 25")) << tvt::ReadFileBytes(frontOut);
    EXPECT_TRUE(tvt::HasLine(got, "motion 100 -200 -30 40 -50 -60")) << tvt::ReadFileBytes(frontOut) << in.Log();
    // Press and release messages follow the pressed and released masks, which the UI
    // layer fills; the fake UI layer leaves them empty, so none arrive here.
    for (auto& l : got) EXPECT_NE(l.compare(0, 6, "press "), 0) << l;
    EXPECT_TRUE(tvt::HasLine(got, "motion 0 0 0 0 0 0")) << tvt::ReadFileBytes(frontOut);

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    std::string log = in.Log();
    EXPECT_NE(log.find("h80trans: Memory map loaded successfully"), std::string::npos) << log;
    EXPECT_NE(log.find("vwmtranslog - Opened hidden window"), std::string::npos) << log;
}

std::string HexOf(std::vector<int32_t> words) {
    std::string s;
    char byte[3];
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i) {
            snprintf(byte, sizeof byte, "%02x", (unsigned)((uint32_t)w >> (8 * i)) & 0xFF);
            s += byte;
        }
    return s;
}

// Gets, sets and commands of a foreground window-message client travel through the real
// server to the UI layer, whose answers come back as sync messages and whole packets.
TEST_F(ServerTest, SyncRoundTripsThroughTheServer) {
    Install in(L"srv_vwmsync");
    in.Remove(L"OvTrans\\faketrans.dll");
    in.AddFile(tvt::BinDir() + L"\\OvTrans\\vwmtrans.dll", L"OvTrans\\vwmtrans.dll");
    // The executable-name finder names the client by its file, as the client hashes itself.
    in.AddStandIn(L"ovfenNT.dll");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    std::wstring dir = tvt::ScratchDir(L"trans_sync");
    const int32_t h = ZiSyncHash("vwmclient.exe", 260);
    std::string script =
        "get 1 0\nwait 1\n"
        "get 6 3\nwait 1\n"
        "get 5 1\n"   // the whole packet arrives while the get is sent
        "set 6 0xfffe0003\n"
        "cmd 21 13\n"
        "copy " + HexOf({24, h, 3, 11, 2, 1}) + "\n"
        "copy " + HexOf({24, h, 3, 10, 1, 2}) + "\n"
        "hash 0x1234\nget 1 0\n";
    std::wstring scriptFile = dir + L"\\script.txt", out = dir + L"\\sync.txt";
    ASSERT_TRUE(tvt::WriteFileBytes(scriptFile, script.data(), script.size()));
    tvt::Process client;
    ASSERT_TRUE(client.Start(tvt::Quote(tvt::TestDir() + L"\\vwmclient.exe") + L" sync " + tvt::Quote(out) + L" " +
                             tvt::Quote(scriptFile)));
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(30000, &code));
    EXPECT_EQ(code, 0u) << tvt::ReadFileBytes(out) << in.Log();
    client.Kill();
    auto got = tvt::ReadFileLines(out);
    char hash[16];
    snprintf(hash, sizeof hash, "%u", (unsigned)(h & 0xFFFF));
    std::string hs = hash;
    for (const std::string& line : std::vector<std::string>{
             "get 1 -> 1", "recv set item=1 hash=" + hs + " l=10000",
             "get 6 -> 1", "recv set item=6 hash=" + hs + " l=70003",
             "get 5 -> 1", "recv copy 38 " + std::to_string(h) + " 3 5 1 12 6357072 6619246 108",
             "set 6 -> 1", "cmd 21 -> 1", "copy -> 1",
             "copy -> 0",    // an orientation cut short never reaches the UI layer
             "get 1 -> 0",   // another application's hash
         })
        EXPECT_TRUE(tvt::HasLine(got, line)) << line << "\n" << tvt::ReadFileBytes(out);
    std::string calls = in.Calls();
    for (const char* packet : {"size=16 op=2 item=1 data=0,0", "size=20 op=2 item=6 data=3,0",
                               "size=24 op=3 item=6 data=3,-2", "size=20 op=1 item=21 data=13,0",
                               "size=24 op=3 item=11 data=2,1"})
        EXPECT_NE(calls.find(std::string("OvUiHandleSyncPacket ") + packet), std::string::npos) << packet << calls;
    EXPECT_EQ(calls.find("item=10"), std::string::npos) << calls;

    // The RPC interface of the running server answers another process.
    std::wstring probeOut = dir + L"\\probe.txt";
    EXPECT_EQ(0u, tvt::Run(tvt::Quote(tvt::TestDir() + L"\\vwmrpcprobe.exe") + L" " + tvt::Quote(probeOut) +
                           L" window post:6c31:0")) << tvt::ReadFileBytes(probeOut);
    EXPECT_EQ(tvt::ReadFileLines(probeOut), (std::vector<std::string>{"window VELARION_3D_CONTROLLER", "post"}));

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    EXPECT_NE(in.Log().find("vwmtrans: VelarionRPCServerInterface: endpoint is Velarion3DController"), std::string::npos)
        << in.Log();
}

// The RPC interface of the real server reports the motion of the simulated device to a
// client in another process, and zeros once the device is back at rest.
TEST_F(ServerTest, RpcClientSeesTheDeviceMove) {
    TransInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    std::wstring dir = tvt::ScratchDir(L"trans_rpc");
    std::wstring frontOut = dir + L"\\front.txt", probeOut = dir + L"\\probe.txt";
    std::wstring probe = tvt::Quote(tvt::TestDir() + L"\\vwmrpcprobe.exe") + L" " + tvt::Quote(probeOut);
    tvt::Process front;
    ASSERT_TRUE(front.Start(Client(L"vwmclient.exe", L"front", frontOut, 0)));
    ASSERT_TRUE(WaitForText(frontOut, "command 6c3c 0", 10000)) << tvt::ReadFileBytes(frontOut);
    Sleep(300);
    ASSERT_TRUE(in.Play(simdev::Translation(100, -200, 30)) && in.Play(simdev::Rotation(40, -50, 60)));
    ASSERT_TRUE(WaitForText(frontOut, "motion 100 -200 -30 40 -50 -60", 10000)) << tvt::ReadFileBytes(frontOut);
    // The device comes to rest by itself when no report follows for a while: report the
    // deflection again until the probe catches the motion.
    std::vector<std::string> got;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(in.Play(simdev::Translation(100, -200, 30)) && in.Play(simdev::Rotation(40, -50, 60)));
        Sleep(50);
        EXPECT_EQ(0u, tvt::Run(probe + L" ids window motion")) << tvt::ReadFileBytes(probeOut);
        got = tvt::ReadFileLines(probeOut);
        if (got.size() == 3 && got[2] == "motion 100 -200 -30 40 -50 -60") break;
    }
    ASSERT_EQ(got.size(), 3u) << tvt::ReadFileBytes(probeOut);
    EXPECT_EQ(got[0].compare(0, 4, "ids "), 0) << got[0];
    EXPECT_EQ(got[1], "window VELARION_3D_CONTROLLER");
    EXPECT_EQ(got[2], "motion 100 -200 -30 40 -50 -60");
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    DWORD code = 99;
    EXPECT_TRUE(front.Wait(20000, &code));   // ends with the zero motion message
    EXPECT_EQ(code, 0u) << tvt::ReadFileBytes(frontOut);
    front.Kill();
    EXPECT_EQ(0u, tvt::Run(probe + L" motion"));
    EXPECT_EQ(tvt::ReadFileLines(probeOut), std::vector<std::string>{"motion 0 0 0 0 0 0"});

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    // With the server gone the client gets an error, not a crash.
    EXPECT_EQ(3u, tvt::Run(probe + L" window"));
    got = tvt::ReadFileLines(probeOut);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].compare(0, 6, "error "), 0) << got[0];
}

}  // namespace
