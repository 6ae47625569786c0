// The client library through the shim, in an application process of its own, against the
// real server with the shared-memory transport, the simulated USB device and a UI layer
// that answers settings-sync packets.
#include "siminstall.h"
#include "simdevice.h"
#include "simreports.h"
#include <sstream>
#include <vector>

namespace {

std::wstring ClientCommand(const wchar_t* mode, const std::wstring& out) {
    return tvt::Quote(tvt::TestDir() + L"\\ziclient\\ziclient.exe") + L" " + mode + L" " + tvt::Quote(out);
}

struct ClientInstall : SimDeviceInstall {
    ClientInstall() : SimDeviceInstall(L"zi_client", L"zi", L"046D:C623:0100") {
        Remove(L"OvTrans\\faketrans.dll");
        Remove(L"OvUi\\fakeui.dll");
        AddFile(tvt::BinDir() + L"\\OvTrans\\h80trans.dll", L"OvTrans\\h80trans.dll");
        AddFile(tvt::TestDir() + L"\\ziclient\\syncui.dll", L"OvUi\\syncui.dll");
        AddStandIn(L"ovfenNT.dll");
    }
};

TEST_F(ServerTest, WithoutADriverTheClientSaysSo) {
    std::wstring out = tvt::ScratchDir(L"zi_nodriver") + L"\\out.txt";
    EXPECT_EQ(0u, tvt::Run(ClientCommand(L"nodriver", out)));
    EXPECT_TRUE(tvt::HasLine(tvt::ReadFileLines(out), "init 8")) << tvt::ReadFileBytes(out);
}

TEST_F(ServerTest, AClientReceivesMotionButtonsAndSyncAnswersAndClosesCleanly) {
    ClientInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    std::wstring out = tvt::ScratchDir(L"zi_client_out") + L"\\out.txt";
    tvt::Process client;
    ASSERT_TRUE(client.Start(ClientCommand(L"run", out)));
    ASSERT_TRUE(WaitForText(out, "ready", 20000 + tvt::StartAllowance())) << tvt::ReadFileBytes(out) << in.Log();

    ASSERT_TRUE(in.Play(simdev::Translation(100, -200, 30)) && in.Play(simdev::Rotation(40, -50, 60)));
    Sleep(200);
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC623, 1)));
    Sleep(200);
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC623, 0)) && in.Play(simdev::Translation(0, 0, 0)) &&
                in.Play(simdev::Rotation(0, 0, 0)));
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(20000, &code));
    EXPECT_EQ(0u, code) << tvt::ReadFileBytes(out);
    client.Kill();

    auto got = tvt::ReadFileLines(out);
    const std::string text = tvt::ReadFileBytes(out);
    for (const char* line : {"init 0", "open 1 0", "devices 1", "grab 0", "version 0 1 0", "functions 0 7",
                             "function 0 103 Function 3 11", "function small 20 11", "filter set 0", "filter 0 1",
                             "scale set 0", "scale 0 2.5", "orientation set 0", "orientation 0 1 2 -3 4 5 -6",
                             "assignment set 0", "assignment 0 5", "button name 0",
                             // no value for an axis label, no item for a button's state
                             "axis label 10", "button state 10", "query 0",
                             // the UI layer answers the query with a query of its own
                             "sync 1 2",
                             // motion as the UI layer passed it, unscaled
                             "event 2 100 -200 30 40 -50 60",
                             "event 4 0 0 0 0 0 0", "close 0", "terminate 0"})
        EXPECT_TRUE(tvt::HasLine(got, line)) << line << "\n" << text;
    EXPECT_NE(text.find("driver 0 5.9 Tarnvik Driver"), std::string::npos) << text;
    EXPECT_NE(text.find("device 0 type 25"), std::string::npos) << text;
    EXPECT_EQ(text.find("result "), std::string::npos) << text;
    // A press and the release of the same button, each its own button event.
    size_t press = text.find("pressed "), release = text.find("pressed -1 released ");
    ASSERT_NE(press, std::string::npos) << text;
    ASSERT_NE(release, std::string::npos) << text;
    int pressed = atoi(text.c_str() + press + 8), released = atoi(text.c_str() + release + 20);
    EXPECT_GT(pressed, 0) << text;
    EXPECT_EQ(pressed, released) << text;

    // The packets reached the UI layer with this application's hash; the close ended the
    // application at the server.
    std::string calls = in.Calls();
    EXPECT_EQ(std::string::npos, calls.find("refused hash")) << calls;
    EXPECT_NE(std::string::npos, calls.find("syncui: button 3 name Fit")) << calls;
    EXPECT_NE(std::string::npos, calls.find("syncui: query answered 0")) << calls;
    in.ShutDownCleanly(server);
}

}  // namespace
